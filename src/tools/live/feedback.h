/*
 * Declares the arguments for rating a search result and for listing a group's conflicts. A rating
 * refers back to an earlier `search`, so its group, result and session should be the ones from
 * that call.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct FeedbackArgs {
  std::string group_id;
  // Sent as the text given: the handler neither decodes it nor checks its form.
  std::string result_uuid;
  // It has no initializer, so in a default-initialized struct the value is indeterminate; set it
  // before the handler copies it into the request.
  bool useful;
  std::optional<std::string> session_id;

  static constexpr auto record() {
    using Self = FeedbackArgs;
    return Record(
        "FeedbackArgs",
        "Arguments for `feedback` — report a retrieved result's usefulness so the\n"
        "group's learned-fusion weights take one SGD step (`MemoryService.Feedback`).",
        field("group_id", &Self::group_id,
              "The tenant group the result was retrieved under — keys the group's fusion\n"
              "weight vector (the fusion group, matching the `search` call)."),
        field("result_uuid", &Self::result_uuid,
              "The 16-byte uuid of the result being rated, in canonical hyphenated string\n"
              "form (as returned by `search`)."),
        field("useful", &Self::useful,
              "`true` ⇒ the result was useful (a positive SGD step); `false` ⇒ not useful."),
        field("session_id", &Self::session_id,
              "Optional; the session the result was surfaced in (matching the `search`\n"
              "call), narrowing the retrieval-cache lookup."));
  }
};

struct ListConflictsArgs {
  // The sole input: there is no page size or token, and the handler makes a single call.
  std::string group_id;

  static constexpr auto record() {
    using Self = ListConflictsArgs;
    return Record(
        "ListConflictsArgs",
        "Arguments for `list_conflicts` — the group's unresolved contradiction markers\n"
        "(`MemoryService.ListConflicts`).",
        field("group_id", &Self::group_id,
              "The tenant group whose `Conflict` markers to list — routes to its owner shard."));
  }
};

}  // namespace corvenna
