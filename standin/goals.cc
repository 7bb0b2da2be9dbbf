/*
 * Keeps a group's goals in one vector and answers with copies of them. An upsert finds its goal by
 * goal id and appends a new one if there is none, so the list stays in order of first insertion.
 * Status updates look a goal up by its uuid instead, which the upsert derived from the group id
 * and the goal id.
 */
#include <algorithm>

#include "standin/handlers.h"

namespace corvenna::standin {

StatusResult<v1::ListGoalsResponse> list_goals(Context& context,
                                               const v1::ListGoalsRequest& request) {
  v1::ListGoalsResponse response;
  for (const v1::GoalInfo& goal : context.group.goals) {
    if (request.status_filter().empty() || goal.status() == request.status_filter()) {
      *response.add_goals() = goal;
    }
  }
  return response;
}

StatusResult<v1::GoalInfo> upsert_goal(Context& context, const v1::UpsertGoalRequest& request) {
  auto& goals = context.group.goals;
  const auto found = std::ranges::find(goals, request.goal_id(), &v1::GoalInfo::goal_id);
  v1::GoalInfo& goal = found != goals.end() ? *found : goals.emplace_back();
  // The same group and goal id give the same uuid, so setting it again on a goal that was found
  // changes nothing.
  goal.set_goal_uuid(derive_uuid({context.group.id, "goal", request.goal_id()}));
  goal.set_goal_id(request.goal_id());
  goal.set_title(request.title());
  goal.set_status(request.status());
  *goal.mutable_attributes() = request.attributes();
  // Both have fields of their own, so the attributes may not carry a second value for them.
  for (const char* reserved : {"goal_id", "status"}) goal.mutable_attributes()->erase(reserved);
  return goal;
}

StatusResult<v1::GoalInfo> update_goal_status(Context& context,
                                              const v1::UpdateGoalStatusRequest& request) {
  auto& goals = context.group.goals;
  const auto goal = std::ranges::find(goals, request.goal_uuid(), &v1::GoalInfo::goal_uuid);
  if (goal == goals.end()) return refusal(StatusCode::NotFound, "the group has no such goal");
  goal->set_status(request.status());
  return *goal;
}

}  // namespace corvenna::standin
