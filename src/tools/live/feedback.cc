/*
 * Reports how useful a search result was and lists a group's open conflicts, each with one remote
 * call through the group's client, made while `group_id` is still intact.
 */
#include "src/tools/live/feedback.h"

#include "base/hex.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

// The uuid arrives as raw bytes, which need not be valid JSON text, hence the hex.
// `list_conflicts` hands this function to `json_array` to render the elements.
Json conflict_info_json(const v1::ConflictInfo& conflict) {
  return json_object({
      {"conflict_uuid", hex_encode(conflict.conflict_uuid())},
      {"disputed_facts", json_array(conflict.disputed_facts())},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::feedback(FeedbackArgs args) {
  const auto client = group_client(args.group_id);

  v1::FeedbackRequest request;
  // The request takes a list of groups; this tool always puts exactly one in it.
  request.add_group_ids(std::move(args.group_id));
  request.set_session_id(args.session_id.value_or(""));
  request.set_result_uuid(std::move(args.result_uuid));
  request.set_useful(args.useful);

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.feedback(std::move(request)));
  co_return json_object({{"applied", response.applied()}});
}

Task<ToolOutcome> LiveTools::list_conflicts(ListConflictsArgs args) {
  const auto client = group_client(args.group_id);

  v1::ListConflictsRequest request;
  request.set_group_id(std::move(args.group_id));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.list_conflicts(std::move(request)));
  co_return json_object({{"conflicts", json_array(response.conflicts(), conflict_info_json)}});
}

}  // namespace corvenna
