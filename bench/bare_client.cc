/*
 * Sends searches and pack uploads to the node through a plain asynchronous gRPC stub. The
 * invocation and the search request are built once, in the constructor, so timed calls do not pay
 * for signing or serialising them. search() keeps up to IN_FLIGHT calls going, each in a slot
 * whose address is its tag, while stream_pack() has one operation pending at a time. Both take
 * completions from the same queue, so neither may leave a tag behind for the other.
 */
#include "bench/bare_client.h"

#include <grpcpp/create_channel.h>

#include "bench/check.h"
#include "bench/node.h"
#include "corvenna/v1/pack.pb.h"
#include "sdk/src/pack/chunk_stream.h"
#include "sdk/src/ucan/commands.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna::bench {
namespace {

constexpr const char* INVOCATION_KEY = "ucan-invocation-bin";

Bytes search_invocation() {
  const auto signer = CorvennaSigner::from_seed({1});
  const std::array arguments = {InvocationArg::text("group_id", GROUP_ID)};
  return ucan::sign_invocation_with_args(
      signer, CorvennaSigner::from_seed({2}).did(), CorvennaDid::group_named(GROUP_ID),
      ucan::command_for_rpc("Search").value(), arguments, {}, {});
}

/// What the `search` tool sends when it is given only a group and a query.
grpc::ByteBuffer search_request() {
  v1::SearchRequest request;
  request.add_group_ids(std::string(GROUP_ID));
  request.set_query(std::string(QUERY));
  request.set_limit(SEARCH_RESULTS);
  for (const char* index : {"episode_content", "node_name_and_summary"}) {
    v1::Retriever& retriever = *request.mutable_recipe()->add_retrievers();
    retriever.set_kind(v1::RETRIEVER_KIND_BM25);
    retriever.set_name(index);
  }
  const grpc::Slice bytes(request.SerializeAsString());
  return {&bytes, 1};
}

/// Without the filters that the server's channels also leave out.
std::shared_ptr<grpc::Channel> lean_channel(const std::string& address) {
  grpc::ChannelArguments arguments;
  arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
  arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
  arguments.SetInt(GRPC_ARG_MINIMAL_STACK, 1);
  // A limit of -1 means that a received message may have any size.
  arguments.SetMaxReceiveMessageSize(-1);
  return grpc::CreateCustomChannel(address, grpc::InsecureChannelCredentials(), arguments);
}

void require_ok(const grpc::Status& status) {
  if (!status.ok()) throw std::runtime_error("a bare call failed: " + status.error_message());
}

}  // namespace

BareClient::BareClient(const std::string& node_address)
    : invocation_(search_invocation()),
      request_(search_request()),
      channel_(lean_channel(node_address)) {}

void BareClient::search(int calls) {
  int started = 0;
  while (started < std::min(calls, IN_FLIGHT)) start_search(slots_[started++]);

  // A failure is thrown only once the queue is empty: gRPC aborts on destroying one that is not.
  grpc::Status outcome;
  for (int answered = 0; answered < calls; ++answered) {
    Slot& slot = *static_cast<Slot*>(next_tag());
    // A later success leaves `outcome` alone, so one failure among the calls is enough to throw.
    if (!slot->status.ok()) {
      outcome = slot->status;
    } else if (slot->response.results_size() != SEARCH_RESULTS) {
      outcome = {grpc::StatusCode::DATA_LOSS, "results are missing"};
    }
    slot.reset();
    // With 3 calls and 2 in flight, the first answer starts the third call and the later ones
    // start nothing.
    if (started++ < calls) start_search(slot);
  }
  require_ok(outcome);
}

void BareClient::start_search(Slot& slot) {
  // A ClientContext serves a single call, so a slot that is used again needs a fresh one.
  SearchCall& call = slot.emplace();
  call.context.AddMetadata(INVOCATION_KEY, invocation_);
  const auto reader = stub_.PrepareUnaryCall(&call.context, SEARCH_METHOD, request_, &queue_);
  reader->StartCall();
  // gRPC writes into the slot until the tag comes back, so the slot must not be reset before then.
  reader->Finish(&call.response, &call.status, &slot);
}

void BareClient::stream_pack(const FileDescriptor& file) {
  grpc::ClientContext context;
  // The node in bench/node.cc picks its answer by the method and does not look at this metadata,
  // so the invocation signed for Search does here too.
  context.AddMetadata(INVOCATION_KEY, invocation_);
  const auto stream =
      grpc::TemplatedGenericStub<v1::PackChunk, v1::InstalledPack>(channel_).PrepareCall(
          &context, "/corvenna.v1.PackService/InstallPack", &queue_);
  stream->StartCall(this);
  next_tag();

  const std::uint64_t size = must(file.metadata()).st_size;
  v1::PackChunk chunk;
  chunk.set_operation_id("pack-install-bench");
  // With a limit of 4, a file of 10 bytes would go out as 4, 4 and 2, the last one marked because
  // 8 + 2 == 10. An empty file sends no chunk at all.
  for (std::uint64_t offset = 0; offset < size; offset += chunk.data().size()) {
    chunk.mutable_data()->resize(std::min<std::uint64_t>(pack::MAX_CHUNK_SIZE, size - offset));
    must(file.read_exact_at(*chunk.mutable_data(), offset));
    chunk.set_offset(offset);
    chunk.set_last(offset + chunk.data().size() == size);
    stream->Write(chunk, this);
    next_tag();
  }
  stream->WritesDone(this);
  next_tag();

  v1::InstalledPack installed;
  stream->Read(&installed, this);
  next_tag();
  grpc::Status status;
  stream->Finish(&status, this);
  next_tag();
  require_ok(status);
}

void* BareClient::next_tag() {
  void* tag = nullptr;
  bool ok = false;  // A failed step shows in the call's status.
  queue_.Next(&tag, &ok);
  return tag;
}

}  // namespace corvenna::bench
