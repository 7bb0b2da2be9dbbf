/*
 * Uploads a pack for inspection or installation. Both entry points fill their own kind of header
 * and share one coroutine, which stages the reader, then hands the client a function that performs
 * one attempt. Each attempt streams the staged file from its start, so the reader itself is
 * consumed just once.
 */
#include "sdk/src/pack/upload.h"

#include "base/blocking.h"
#include "sdk/src/client/services.h"

namespace corvenna::pack {
namespace {

constexpr std::uint64_t DEFAULT_MAX_BYTES = std::uint64_t{512} << 20;

// A template because the two headers are distinct types with the same setters.
template <class Header>
void fill_header(Header& header, const InspectPackOptions& options) {
  header.set_group_id(options.group_id);
  header.set_max_bytes(options.max_bytes);
  header.set_limit_2(options.limit_2);
  header.set_limit_3(options.limit_3);
  header.set_limit_4(options.limit_4);
  header.set_limit_5(options.limit_5);
  header.set_limit_6(options.limit_6);
  header.set_limit_7(options.limit_7);
}

template <class Response>
Call<Response> upload(const CorvennaClient& client, Rpc rpc, InvocationArgs args,
                      v1::PackStreamHeader header, FileDescriptor reader,
                      InspectPackOptions options) {
  header.set_operation_id(options.operation_id);
  // The default bounds only the local copy; the header still carries the 0.
  const std::uint64_t max_bytes = options.max_bytes != 0 ? options.max_bytes : DEFAULT_MAX_BYTES;
  ASSIGN_OR_CO_RETURN(auto artefact, co_await stage_async_reader(reader, max_bytes));

  Response response;
  std::optional<IoError> read_error;
  // The captured locals outlive every attempt, since the client's call is awaited below. The
  // header is copied into each stream, leaving it intact for the next, and `read_error` reflects
  // the latest attempt alone.
  const auto send = [&](Channel& channel, CallHead head) -> Task<StatusResult<void>> {
    ChunkStream chunks(artefact, header, options.chunk_size);
    auto outcome = co_await channel.client_streaming(head, chunks, response);
    read_error = chunks.read_error();
    co_return outcome;
  };
  // The outcome is looked at only after the staged file is deleted, so that a failed upload takes
  // the same path.
  auto outcome = co_await client.invoke_with_args(rpc, std::move(args), send);

  // Deleting a large file takes a while.
  co_await run_blocking([&] { const StagedArtefact deleted = std::move(artefact); });

  // Comes first because the outcome of such an attempt stems from the stream's own cancellation,
  // and the read error names the cause.
  if (read_error) co_return std::unexpected(*read_error);
  CO_RETURN_IF_ERROR(std::move(outcome));
  co_return response;
}

}  // namespace

Call<v1::PackInspection> inspect_pack_from(const CorvennaClient& client, FileDescriptor reader,
                                           InspectPackOptions options) {
  v1::PackStreamHeader header;
  fill_header(*header.mutable_inspect(), options);
  return upload<v1::PackInspection>(client, {PACK_SERVICE, "InspectPack"},
                                    {group_arg(options.group_id)}, std::move(header),
                                    std::move(reader), options);
}

Call<v1::InstalledPack> install_pack_from(const CorvennaClient& client, FileDescriptor reader,
                                          InstallPackOptions options) {
  v1::PackStreamHeader header;
  fill_header(*header.mutable_install(), options);
  // The CID must be set here: upload() takes the options as their base type, which drops it.
  header.mutable_install()->set_pack_cid(options.pack_cid);
  return upload<v1::InstalledPack>(
      client, {PACK_SERVICE, "InstallPack"},
      {group_arg(options.group_id), InvocationArg::bytes("pack_cid", options.pack_cid)},
      std::move(header), std::move(reader), options);
}

}  // namespace corvenna::pack
