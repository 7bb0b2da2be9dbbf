/*
 * Declares the arguments of the session tools as plain structs that describe themselves through
 * record(). The reader in src/tools/record/read.h walks that description and writes into the
 * members through their member pointers, so a JSON key and its C++ member are tied together only
 * there. The plain strings are required, while a std::optional member may be absent or null. None
 * of these records rejects unknown keys, so an extra key is skipped without an error.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct SessionCreateArgs {
  std::string group_id;
  std::string session_id;
  // Signed, so a negative number gets past the reader and is refused by session_create() with its
  // own message. Unset becomes 0 there.
  std::optional<std::int64_t> enrich_max_age_ms;

  // The order of the field() calls is part of the interface, because a record may also arrive as
  // an array whose elements are matched to the fields in this order. ["g", "s", 5000] sets a
  // deadline of 5000 ms, and ["g", "s"] leaves it unset.
  static constexpr auto record() {
    using Self = SessionCreateArgs;
    return Record(
        "SessionCreateArgs",
        "Arguments for `session_create` — open a working-memory session lifecycle node\n"
        "(`MemoryService.CreateSession`).",
        field("group_id", &Self::group_id,
              "The session's tenant group — routes to its owner shard."),
        field("session_id", &Self::session_id,
              "Opaque session identifier; the same string always keys the same session."),
        field("enrich_max_age_ms", &Self::enrich_max_age_ms,
              "**The enrichment freshness deadline this session announces up front**: how\n"
              "stale, in milliseconds, you are willing to let this session's *enrichment*\n"
              "get before the server must flush it.\n\n"
              "This bounds only when derived memory (entities, facts) becomes visible.\n"
              "Raw turns are unaffected — an episode is durable and retrievable on the\n"
              "`add_episode` ack regardless.\n\n"
              "It matters only when the node runs the deferred scheduler\n"
              "(`CORVENNA_ENRICH_SCHEDULE=batch`), which trades enrichment freshness for\n"
              "far fewer, far wider LLM calls. Under the default eager scheduler the\n"
              "server ignores it. Omit (or `0`) to announce nothing and take the node's\n"
              "default ceiling.\n\n"
              "Prefer calling `session_close` when the conversation ends: it flushes\n"
              "immediately and batches the whole conversation at once, which is cheaper\n"
              "than a deadline. Use this when you cannot guarantee a clean close."));
  }
};

// Neither member has a default: an object that holds group_id alone is refused for the missing
// session_id before session_close() can run.
struct SessionCloseArgs {
  std::string group_id;
  std::string session_id;

  static constexpr auto record() {
    using Self = SessionCloseArgs;
    return Record(
        "SessionCloseArgs",
        "Arguments for `session_close` — flip a session lifecycle node to `closed`\n"
        "(`MemoryService.CloseSession`).",
        field("group_id", &Self::group_id,
              "The session's tenant group — routes to its owner shard."),
        field("session_id", &Self::session_id,
              "Opaque session identifier; the same string always keys the same session."));
  }
};

struct SessionBufferArgs {
  std::string group_id;
  std::string session_id;
  // The reader takes a JSON integer here as well as a fraction, so both 1 and 0.5 are accepted.
  std::optional<float> min_attention;

  static constexpr auto record() {
    using Self = SessionBufferArgs;
    return Record(
        "SessionBufferArgs",
        "Arguments for `session_buffer` — read a session's verbatim working-memory\n"
        "turns above the attention cut (`MemoryService.GetSessionBuffer`).",
        field("group_id", &Self::group_id,
              "The session's tenant group — routes to its owner shard."),
        field("session_id", &Self::session_id,
              "Opaque session identifier; the same string always keys the same buffer."),
        field("min_attention", &Self::min_attention,
              "Working-memory cut: items whose read-time-derived current attention is\n"
              "below this are omitted. Omitted ⇒ `0.0` (everything in the competition)."));
  }
};

struct WhereLeftOffArgs {
  std::string group_id;
  std::optional<std::string> session_id;
  // The reader refuses a number outside 0 to 4294967295 or one written as a fraction: 10 is read,
  // but -1 and 10.0 are not.
  std::optional<std::uint32_t> limit;

  // In array form a limit without a session needs null in the middle, as in ["g", null, 10].
  // Changing the order of the fields here would change what such an array means.
  static constexpr auto record() {
    using Self = WhereLeftOffArgs;
    return Record(
        "WhereLeftOffArgs",
        "Arguments for `where_left_off` — the most-recently-accessed elements for a\n"
        "group, for session resumption (`MemoryService.WhereLeftOff`).",
        field("group_id", &Self::group_id, "The tenant group whose recent elements to surface."),
        field("session_id", &Self::session_id,
              "Opaque session identifier for the durable fallback: when the node-local\n"
              "stats are cold, the latest turns of this session are returned instead.\n"
              "Omitted ⇒ no session fallback."),
        field("limit", &Self::limit,
              "The maximum number of elements to return. Omitted ⇒ a server default."));
  }
};

}  // namespace corvenna
