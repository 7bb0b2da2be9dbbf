/*
 * Turns a fork request into one `fork_pack` call and renders the reply as JSON. The pack CID and
 * the local ids are decoded first. A malformed one therefore ends the tool with an argument error
 * before a client is made.
 */
#include "src/tools/live/packs/fork.h"

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/identifiers.h"
#include "src/tools/live/packs/operation_id.h"

namespace corvenna {
namespace {

constexpr std::size_t LOCAL_ID_SIZE = 16;

// Keeps the decoder's message but reports it under `field`, because the decoder is given only the
// label "local id".
ToolResult<Bytes> decode_local_id(std::string_view field, std::string_view text) {
  auto id = decode_hex_argument("local id", text, LOCAL_ID_SIZE);
  if (!id) return invalid_args(field, id.error().message);
  return id;
}

}  // namespace

Task<ToolOutcome> LiveTools::pack_fork(PackForkArgs args) {
  ASSIGN_OR_CO_RETURN(auto cid, parse_pack_cid("pack_cid", args.pack_cid));

  v1::ForkPackRequest request;
  // An empty list selects the whole pack. Otherwise `all` is left unset and the loop below fills
  // `local_ids` instead.
  if (args.local_ids_hex.empty()) request.set_all(true);
  for (const std::string& text : args.local_ids_hex) {
    ASSIGN_OR_CO_RETURN(auto id, decode_local_id("local_ids_hex", text));
    request.mutable_local_ids()->add_local_ids(std::move(id));
  }

  // Must come before `args.group_id` is moved into the request.
  const auto client = group_client(args.group_id);
  request.set_pack_cid(std::move(cid));
  request.set_group_id(std::move(args.group_id));
  request.set_operation_id(operation_id("pack-fork"));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.fork_pack(std::move(request)));
  co_return json_object({
      {"local_ids_hex", json_array(response.local_ids(), hex_encode)},
      {"pack_cid", pack_cid_string(response.pack_cid())},
      {"records_forked", response.records_forked()},
  });
}

}  // namespace corvenna
