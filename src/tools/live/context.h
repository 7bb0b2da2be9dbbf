/*
 * Declares the arguments of the `memory_context` tool as a record that pairs each member with its
 * published name and description. The catalogue uses this type both to read the incoming JSON and
 * to publish the schema, so a new argument needs a member and a matching field entry.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

// The optional members may be left out; the handler then sends an empty query, the unspecified
// brief mode and a cut of 0.
struct MemoryContextArgs {
  std::string group_id;
  std::string session_id;
  std::optional<std::string> focus_query;
  std::optional<std::string> brief_mode;
  std::optional<float> min_attention;

  // Static, so the description is available from the type alone, without an instance.
  static constexpr auto record() {
    using Self = MemoryContextArgs;
    return Record(
        "MemoryContextArgs",
        "Arguments for `memory_context` — assemble the working-memory context block\n"
        "plus manifest for a session (`MemoryService.GetMemoryContext`).",
        field("group_id", &Self::group_id,
              "The session's tenant group — routes to its owner shard."),
        field("session_id", &Self::session_id,
              "Opaque session identifier (the same string always maps to the same\n"
              "session)."),
        field("focus_query", &Self::focus_query,
              "The query the extractive brief scores sentences against. Omitted ⇒\n"
              "defaults to the most recent working-memory turn. Only consulted when a\n"
              "brief is requested."),
        field("brief_mode", &Self::brief_mode,
              "Which brief to produce: one of `unspecified` (no brief), `auto`,\n"
              "`extractive`, or `llm`. Omitted ⇒ `unspecified`."),
        field("min_attention", &Self::min_attention,
              "Working-memory cut: items whose read-time-derived current attention is\n"
              "below this are omitted. Omitted ⇒ `0.0` (everything in the competition)."));
  }
};

}  // namespace corvenna
