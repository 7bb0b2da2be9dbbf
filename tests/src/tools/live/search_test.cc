/*
 * Checks how the search tool builds its request, including the retrievers it adds by itself, and
 * which parts of a reply it passes on. Refusals cover the names of traversal profiles.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using SearchTest = ToolFixture;

TEST_F(SearchTest, Exchanges) {
  // Expected in each request, whatever the arguments say.
  const std::string retrievers = R"(retrievers {kind: 1 name: "episode_content"}
                                    retrievers {kind: 1 name: "node_name_and_summary"})";
  const std::string nothing_found = R"({"profile_used": "", "results": []})";
  // clues selects clue_mode 1 for true and 2 for false, and omitting it leaves the mode unset. An
  // omitted limit becomes 10, while an explicit 0 stays 0 and so is absent from the request text.
  // An empty group_id is still sent as one element. Results keep uuid, kind and score, with NaN as
  // null, and the uuid is passed on as plain text.
  expect_exchanges({
      {.tool = "search",
       .arguments = R"({"group_id": "g", "query": " tea ", "limit": 4294967295,
                        "traversal_profile": "causal", "clues": true})",
       .method = "QueryService/Search",
       .command = "/memory/search",
       .request = R"(group_ids: "g" query: " tea " limit: 4294967295 traversal_profile: "causal"
                     recipe {clue_mode: 1 )" +
                  retrievers + "}",
       .reply = R"(profile_used: "theirs" intent: 2
                   results {uuid: "ABC-not-a-uuid" kind: -3 score: 0.1 components {source: "bm25"}
                            stale_flag: true conflict_ref: "c" context {hop: 1} pack {title: "p"}}
                   results {score: nan})",
       .answer = R"({"profile_used": "theirs", "results": [
                        {"uuid": "ABC-not-a-uuid", "kind": -3, "score": 0.10000000149011612},
                        {"uuid": "", "kind": 0, "score": null}]})"},
      {.tool = "search",
       .arguments = R"({"group_id": "g", "query": "", "limit": 0, "traversal_profile": "",
                        "clues": false})",
       .method = "QueryService/Search",
       .command = "/memory/search",
       .request = R"(group_ids: "g" recipe {clue_mode: 2 )" + retrievers + "}",
       .answer = nothing_found},
      {.tool = "search",
       .arguments = R"({"group_id": "", "query": ""})",
       .method = "QueryService/Search",
       .command = "/memory/search",
       .request = R"(group_ids: "" limit: 10 recipe {)" + retrievers + "}",
       .answer = nothing_found},
  });
}

TEST_F(SearchTest, Refusals) {
  // The profile is given as JSON text with its quotes, and the message repeats it in that form, so
  // a tab shows up as \t. Matching is exact: neither a capital letter nor trailing whitespace is
  // forgiven.
  const auto refused = [](const std::string& profile) {
    return Refusal{"search",
                   R"({"group_id": "g", "query": "q", "traversal_profile": )" + profile + "}",
                   "search: invalid arguments: unknown traversal_profile " + profile +
                       " (one of: default, structural, factual, associative, causal)"};
  };
  expect_refusals({refused(R"("Default")"), refused(R"("causal\t")")});
}

}  // namespace
}  // namespace corvenna
