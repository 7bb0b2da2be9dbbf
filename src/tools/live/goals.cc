/*
 * Creates, updates and lists a group's goals. The handlers share one pattern: make the group's
 * client, move the arguments into a request, await the call and render the reply. All three render
 * goals with the same function, so a goal looks alike whichever tool returned it. The uuid it
 * prints in hex is what a later status update takes as input.
 */
#include "src/tools/live/goals.h"

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

// Sixteen uuid bytes become 32 hex digits; `goals_update_status` decodes them again, so the two
// encodings must stay in step.
Json goal_info_json(const v1::GoalInfo& goal) {
  return json_object({
      {"attributes", json_map(goal.attributes())},
      {"goal_id", goal.goal_id()},
      {"goal_uuid", hex_encode(goal.goal_uuid())},
      {"status", goal.status()},
      {"title", goal.title()},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::goals_upsert(GoalsUpsertArgs args) {
  const auto client = group_client(args.group_id);

  v1::UpsertGoalRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_goal_id(std::move(args.goal_id));
  request.set_title(std::move(args.title));
  request.set_status(std::move(args.status));
  if (args.attributes) {
    // The iterators copy the entries, and the request's map is still empty, so there is no earlier
    // key to clash with. Without attributes the map stays empty.
    request.mutable_attributes()->insert(args.attributes->begin(), args.attributes->end());
  }

  ASSIGN_OR_CO_RETURN(const auto goal, co_await client.upsert_goal(std::move(request)));
  co_return goal_info_json(goal);
}

Task<ToolOutcome> LiveTools::goals_update_status(GoalsUpdateStatusArgs args) {
  // Decoded before the client is made, so a malformed uuid fails under its argument name without a
  // remote call. It is not const because the bytes are moved into the request below.
  ASSIGN_OR_CO_RETURN(auto uuid, decode_uuid("goal_uuid", args.goal_uuid));
  const auto client = group_client(args.group_id);

  v1::UpdateGoalStatusRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_goal_uuid(std::move(uuid));
  request.set_status(std::move(args.status));

  ASSIGN_OR_CO_RETURN(const auto goal, co_await client.update_goal_status(std::move(request)));
  co_return goal_info_json(goal);
}

Task<ToolOutcome> LiveTools::goals_list(GoalsListArgs args) {
  const auto client = group_client(args.group_id);

  v1::ListGoalsRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_status_filter(args.status_filter.value_or(""));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.list_goals(std::move(request)));
  co_return json_object({{"goals", json_array(response.goals(), goal_info_json)}});
}

}  // namespace corvenna
