/*
 * Checks the listing of enrichment checkpoints and the replay of an episode's enrichment. Both
 * report a state as a name together with its number, so that a number without a name still reaches
 * the caller. Filtering by state happens in the tool after the node has replied: the request
 * carries no state, and the page's own figures describe the page before filtering. Arguments are
 * checked strictly, and the refusals quote the caller's text in a form that shows control
 * characters.
 */
#include <fmt/format.h>

#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using EnrichmentTest = ToolFixture;

/// A checkpoint with nothing set but its state.
std::string blank_json(std::string_view state, int code) {
  return fmt::format(R"({{"episode_uuid": "", "session_uuid": "", "seq": 0, "group_id": "",
                          "attempt": 0, "enrich_mode": 0, "lease_worker": "",
                          "lease_expires_at_us": 0, "state": "{}", "state_code": {}}})",
                     state, code);
}

// Goes through the JSON writer instead of pasting text, because the states tried include line
// breaks and a NUL that need escaping.
std::string with_state(std::string_view state) {
  return to_compact_json(json_object({{"group_id", "g"}, {"shard_id", 3}, {"state", state}}));
}

TEST_F(EnrichmentTest, Checkpoints) {
  // The page token is hex outside and bytes inside: "0AfF" is sent as 0a ff, and fe 00 comes back
  // as "fe00". The reply names shard 4 although 3 was asked for, which shows that the answer
  // reports the node's value.
  expect_exchanges({
      {.tool = "enrichment_checkpoints",
       .arguments = R"({"group_id": "g", "shard_id": 3, "page_size": 50, "page_token": "0AfF"})",
       .method = "AdminInspectService/ListEnrichmentCheckpoints",
       .command = "/admin",
       .request = R"(group_id: "g" shard_id: 3 page_size: 50 page_token: "\x0a\xff")",
       .reply = R"(next_page_token: "\xfe\x00" shard_id: 4 applied_index: 18446744073709551615
                   checkpoints {episode_uuid: "\xab" session_uuid: "\xcd" seq: 9 group_id: "h"
                                state: 5 attempt: 6 enrich_mode: -7 lease_worker: "w"
                                lease_expires_at_us: -8}
                   checkpoints {state: -3})",
       .answer = R"({"next_page_token": "fe00", "shard_id": 4, "returned_on_page": 2,
           "applied_index": 18446744073709551615, "checkpoints": [
           {"episode_uuid": "ab", "session_uuid": "cd", "seq": 9, "group_id": "h",
            "state": "FACTS_DEDUPED", "state_code": 5, "attempt": 6, "enrich_mode": -7,
            "lease_worker": "w", "lease_expires_at_us": -8},)" +
                 blank_json("UNKNOWN(-3)", -3) + "]}"},
  });
}

TEST_F(EnrichmentTest, FiltersThePageByState) {
  // Uses the same page of three for each filter, so returned_on_page stays 3 and the next token
  // stays "41" whatever is kept. An empty list of checkpoints is therefore no sign of the last
  // page.
  const auto filtered = [](std::string_view state, const std::string& kept) {
    return Exchange{
        .tool = "enrichment_checkpoints",
        .arguments = with_state(state),
        .method = "AdminInspectService/ListEnrichmentCheckpoints",
        .command = "/admin",
        .request = R"(group_id: "g" shard_id: 3)",
        .reply = R"(checkpoints {} checkpoints {state: 11} checkpoints {} next_page_token: "A")",
        .answer = R"({"next_page_token": "41", "shard_id": 0, "applied_index": 0,
                      "returned_on_page": 3, "checkpoints": [)" +
                  kept + "]}"};
  };
  // The filter ignores case, surrounding white space including the no-break and ideographic
  // spaces, and one ENRICH_STATE_ prefix.
  expect_exchanges({
      filtered("PENDING", blank_json("PENDING", 0) + "," + blank_json("PENDING", 0)),
      filtered("\u00a0failed\u3000", blank_json("FAILED", 11)),
      filtered("  Enrich_State_Failed\n", blank_json("FAILED", 11)),
      filtered("Facts_Deduped", ""),
  });
}

TEST_F(EnrichmentTest, RefusesABadPageTokenOrState) {
  const std::string prefix = "enrichment_checkpoints: invalid arguments: ";
  // The message quotes the state as it was given, before trimming, with control characters
  // escaped.
  const auto unknown = [&](const std::string& state, const std::string& quoted) {
    return Refusal{"enrichment_checkpoints", with_state(state),
                   prefix + "unknown enrichment state \"" + quoted +
                       "\"; expected one of PENDING, CONTEXT_RETRIEVED, ENTITIES_EXTRACTED, "
                       "ENTITIES_RESOLVED, FACTS_EXTRACTED, FACTS_DEDUPED, TEMPORAL_EXTRACTED, "
                       "INVALIDATED, COMMITTED, COMMUNITY_DIRTY, ENRICHED, FAILED"};
  };
  // The first row has a bad state as well, so the page token must be checked first. An empty state
  // is an error rather than no filter, a number is not a name, and the prefix is stripped just
  // once. The NUL is appended to a std::string because a plain literal would end at it.
  expect_refusals({
      {"enrichment_checkpoints",
       R"({"group_id": "g", "shard_id": 3, "page_token": "0g", "state": "bogus"})",
       prefix + "page_token must be hex (from a previous reply): Invalid character 'g' at "
                "position 1"},
      unknown(" bogus\n", " bogus\\n"),
      unknown("", ""),
      unknown("3", "3"),
      unknown("ENRICH_STATE_ENRICH_STATE_PENDING", "ENRICH_STATE_ENRICH_STATE_PENDING"),
      unknown(std::string("FAILED") + '\0', "FAILED\\0"),
  });
}

TEST_F(EnrichmentTest, ReplaysAsAPreviewUnlessToldOtherwise) {
  // Leaving out dry_run sends true; an explicit false is the protobuf default and so is missing
  // from the second request. The answer's dry_run comes from the reply, hence false in the first
  // row. Stage codes are unsigned, so -2 appears as 4294967294, which is 2^32 - 2, with the name
  // UNKNOWN(-1), while rewound_to stays signed.
  expect_exchanges({
      {.tool = "replay_enrichment",
       .arguments = R"({"group_id": "g", "episode_uuid": "0F1E2D3C-4b5a-69c8-8d96-A5B4c3d2e1f0"})",
       .method = "AdminService/ReplayEnrichment",
       .command = "/admin",
       .request = R"(group_id: "g" episode_uuid: "0F1E2D3C-4b5a-69c8-8d96-A5B4c3d2e1f0"
                     dry_run: true)",
       .answer = R"({"outdated_stages": [], "outdated_stage_codes": [], "rewound_to": "PENDING",
                     "rewound_to_code": 0, "dry_run": false})"},
      {.tool = "replay_enrichment",
       .arguments = R"({"group_id": "g", "episode_uuid": "00000000-0000-0000-0000-000000000000",
                        "dry_run": false})",
       .method = "AdminService/ReplayEnrichment",
       .command = "/admin",
       .request = R"(group_id: "g" episode_uuid: "00000000-0000-0000-0000-000000000000")",
       .reply = "outdated_stages: [4, 2, 12, -2] rewound_to: -5 dry_run: true",
       .answer = R"json({
           "outdated_stages": ["FACTS_EXTRACTED", "ENTITIES_EXTRACTED", "UNKNOWN(12)",
                               "UNKNOWN(-1)"],
           "outdated_stage_codes": [4, 2, 12, 4294967294], "rewound_to": "UNKNOWN(-5)",
           "rewound_to_code": -5, "dry_run": true})json"},
  });
}

TEST_F(EnrichmentTest, RefusesAnEpisodeUuidThatIsNotHyphenated) {
  // The uuid is pasted into the JSON without escaping, so it must not hold quotes or backslashes.
  const auto refused = [](const std::string& uuid, const std::string& hint = "") {
    return Refusal{"replay_enrichment", R"({"group_id": "g", "episode_uuid": ")" + uuid + "\"}",
                   "replay_enrichment: invalid arguments: episode_uuid must be a canonical "
                   "hyphenated uuid, got \"" +
                       uuid + '"' + hint};
  };
  // The hint is given for 32 hex digits exactly: the second row also has 32 characters, but ends
  // in "g" and gets none. The last row ends in a full-width zero of three UTF-8 bytes, which makes
  // 36 bytes in all, so a check of the byte length alone would let it through.
  expect_refusals({
      refused("0F1E2D3C4b5a69c88d96a5b4c3d2e1f0",
              " (this looks like the 32-char HEX form `enrichment_checkpoints` returns — insert "
              "hyphens as 8-4-4-4-12)"),
      refused("0f1e2d3c4b5a69c88d96a5b4c3d2e1fg"),
      refused("0f1e"),
      refused(""),
      refused("0f1e2d3c-4b5a-69c8-8d96-a5b4c3d2e1f"),
      refused("0f1e2d3c-4b5a-69c8-8d96-a5b4c3d2e1f00"),
      refused("0f1e2d3-c4b5a-69c8-8d96-a5b4c3d2e1f0"),
      refused("0f1e2d3c04b5a-69c8-8d96-a5b4c3d2e1f0"),
      refused("0f1e2d3c-4b5a-69c8-8d96-a5b4c3d2e1fg"),
      refused("0f1e2d3c-4b5a-69c8-8d96-a5b4c3d2e０"),
  });
}

}  // namespace
}  // namespace corvenna
