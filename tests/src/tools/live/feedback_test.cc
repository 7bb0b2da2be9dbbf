/*
 * Checks rating a search result and listing conflicts, both signed with the search command.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using FeedbackTest = ToolFixture;

TEST_F(FeedbackTest, Exchanges) {
  // The empty group still appears in the second request because group_ids is a repeated field,
  // which keeps empty elements, while the other empty fields vanish as defaults. The result_uuid
  // is sent as plain text, so "Xyz" is accepted, whereas a conflict_uuid arrives as bytes and is
  // shown in hex. Disputed facts keep the node's order, "b" before "a".
  expect_exchanges({
      {.tool = "feedback",
       .arguments = R"({"group_id": "g", "result_uuid": "Xyz", "useful": true, "session_id": "s"})",
       .method = "MemoryService/Feedback",
       .command = "/memory/search",
       .request = R"(group_ids: "g" session_id: "s" result_uuid: "Xyz" useful: true)",
       .answer = R"({"applied": false})"},
      {.tool = "feedback",
       .arguments = R"({"group_id": "", "result_uuid": "", "useful": false})",
       .method = "MemoryService/Feedback",
       .command = "/memory/search",
       .request = R"(group_ids: "")",
       .reply = "applied: true",
       .answer = R"({"applied": true})"},
      {.tool = "list_conflicts",
       .arguments = R"({"group_id": "g"})",
       .method = "MemoryService/ListConflicts",
       .command = "/memory/search",
       .request = R"(group_id: "g")",
       .reply = R"(conflicts {conflict_uuid: "\x0a\xff" disputed_facts: ["b", "a"]} conflicts {})",
       .answer = R"({"conflicts": [{"conflict_uuid": "0aff", "disputed_facts": ["b", "a"]},
                                   {"conflict_uuid": "", "disputed_facts": []}]})"},
  });
}

}  // namespace
}  // namespace corvenna
