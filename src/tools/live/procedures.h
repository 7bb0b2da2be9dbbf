/*
 * Argument records for finding procedures and for reporting how one turned out. The group picks
 * the client in both cases, and it also goes into the request. The field descriptions tell a
 * caller what leaving out an optional argument means.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

// Only the group is needed; the two optional members narrow or shorten the list.
struct ProceduresFindArgs {
  std::string group_id;
  // Absent and empty are not told apart further on, because `procedures_find` sends empty text for
  // both.
  std::optional<std::string> query;
  // Absent and 0 are likewise merged, both being sent as 0.
  std::optional<std::uint32_t> limit;

  static constexpr auto record() {
    using Self = ProceduresFindArgs;
    return Record(
        "ProceduresFindArgs",
        "Arguments for `procedures_find` — list a group's reusable procedures\n"
        "(`MemoryService.FindProcedures`).",
        field("group_id", &Self::group_id,
              "The tenant group whose `Procedure` nodes to list — routes to its owner shard."),
        field("query", &Self::query,
              "Optional case-insensitive substring filter over the procedure title.\n"
              "Omitted ⇒ no filter (every procedure in scope is a candidate)."),
        field("limit", &Self::limit,
              "The maximum number of procedures to return. Omitted / `0` ⇒ a server default."));
  }
};

// Identifies one procedure by group and uuid. The uuid stays hex text here and is decoded by the
// tool, which can then name this argument in its error.
struct ProceduresReportOutcomeArgs {
  std::string group_id;
  std::string procedure_uuid;
  // Not optional, so the record has no "unknown" outcome: a report counts either as a success or
  // as a failure.
  bool success;

  static constexpr auto record() {
    using Self = ProceduresReportOutcomeArgs;
    return Record("ProceduresReportOutcomeArgs",
                  "Arguments for `procedures_report_outcome` — record one success or failure\n"
                  "against a procedure (`MemoryService.ReportProcedureOutcome`).",
                  field("group_id", &Self::group_id,
                        "The tenant group the procedure belongs to — routes to the owner shard."),
                  field("procedure_uuid", &Self::procedure_uuid,
                        "The 16-byte uuid of the `Procedure` node to report against, hex-encoded."),
                  field("success", &Self::success,
                        "`true` ⇒ increment the success counter; `false` ⇒ the failure counter."));
  }
};

}  // namespace corvenna
