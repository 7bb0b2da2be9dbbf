/*
 * Compares two packs through the group's client and renders the difference as JSON. Both ids are
 * parsed first, so a malformed one ends the call before a client is made.
 */
#include "src/tools/live/packs/diff.h"

#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/identifiers.h"
#include "src/tools/live/packs/operation_id.h"
#include "src/tools/live/packs/render_diff.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_diff(PackDiffArgs args) {
  ASSIGN_OR_CO_RETURN(auto base, parse_pack_cid("base_pack_cid", args.base_pack_cid));
  // Parsed second, so if both ids are bad the error names the base.
  ASSIGN_OR_CO_RETURN(auto target, parse_pack_cid("target_pack_cid", args.target_pack_cid));
  const auto client = group_client(args.group_id);

  v1::DiffPacksRequest request;
  request.set_base_pack_cid(std::move(base));
  request.set_target_pack_cid(std::move(target));
  // An omitted limit and an explicit 0 send the same request.
  request.set_limit(args.limit.value_or(0));
  request.set_operation_id(operation_id("pack-diff"));

  ASSIGN_OR_CO_RETURN(const auto diff, co_await client.diff_packs(std::move(request)));
  co_return pack_diff_json(diff);
}

}  // namespace corvenna
