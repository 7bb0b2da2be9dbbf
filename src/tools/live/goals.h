/*
 * Declares the arguments of the three goal tools. A goal has two identifiers: the caller picks
 * `goal_id` and upserts by it, while the server's reply carries a `goal_uuid`, which the status
 * update needs. A caller who kept only the `goal_id` can get the uuid from the goal list or from
 * another upsert.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct GoalsUpsertArgs {
  std::string group_id;
  std::string goal_id;
  // Required on each upsert, as is `status`: since the call overwrites, changing only the title
  // still means sending the current status.
  std::string title;
  std::string status;
  // A `status` key in here does not compete with the member above: with `open` there and `done`
  // here, the goal is `open`.
  std::optional<StringMap> attributes;

  static constexpr auto record() {
    using Self = GoalsUpsertArgs;
    return Record(
        "GoalsUpsertArgs",
        "Arguments for `goals_upsert` — create or overwrite a goal, idempotent by\n"
        "`goal_id` (`MemoryService.UpsertGoal`).",
        field("group_id", &Self::group_id,
              "The tenant group the goal belongs to — routes to its owner shard."),
        field("goal_id", &Self::goal_id,
              "The caller's stable key for the goal; the same string always maps to the\n"
              "same goal node."),
        field("title", &Self::title, "The goal's human title."),
        field("status", &Self::status,
              "The goal's lifecycle status (free-form, e.g. `open`/`in_progress`/`done`)."),
        field("attributes", &Self::attributes,
              "Optional extra string attributes stored verbatim on the node. The reserved\n"
              "keys `status` and `goal_id` are managed by the server and ignored here."));
  }
};

struct GoalsUpdateStatusArgs {
  std::string group_id;
  // Not interchangeable with `goal_id`: the handler decodes this into bytes and rejects text that
  // does not decode.
  std::string goal_uuid;
  // Replaces the status alone; title and attributes have no place in this request, unlike in an
  // upsert.
  std::string status;

  static constexpr auto record() {
    using Self = GoalsUpdateStatusArgs;
    return Record("GoalsUpdateStatusArgs",
                  "Arguments for `goals_update_status` — transition one existing goal to a new\n"
                  "status (`MemoryService.UpdateGoalStatus`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose owner shard holds the goal — routes the write."),
                  field("goal_uuid", &Self::goal_uuid,
                        "The 16-byte goal uuid returned by `goals_upsert`, hex-encoded."),
                  field("status", &Self::status, "The new lifecycle status."));
  }
};

struct GoalsListArgs {
  std::string group_id;
  // One exact status, not a list or a pattern: to see both `open` and `done` goals, call twice or
  // omit the filter and select from the result.
  std::optional<std::string> status_filter;

  static constexpr auto record() {
    using Self = GoalsListArgs;
    return Record("GoalsListArgs",
                  "Arguments for `goals_list` — list a group's goals, optionally filtered to a\n"
                  "single status (`MemoryService.ListGoals`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose goals to list — routes to its owner shard."),
                  field("status_filter", &Self::status_filter,
                        "Optional exact-match status filter. Omitted ⇒ every status is returned."));
  }
};

}  // namespace corvenna
