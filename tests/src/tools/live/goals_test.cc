/*
 * Checks creating, updating and listing goals. A goal's uuid is hex for the caller and 16 raw
 * bytes for the node, while its title, status and attributes are free text that is passed on as
 * given. The same sample goal serves as a single reply and as an element of a list, so both tools
 * must render it alike.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using GoalsTest = ToolFixture;

TEST_F(GoalsTest, Exchanges) {
  // Lists "b" before "a" and gives "a" an empty value, which must be kept as an attribute and not
  // dropped.
  const std::string goal = R"(goal_uuid: "\xab\x01" goal_id: "ship" title: "Ship it" status: "open"
                              attributes {key: "b" value: "2"} attributes {key: "a" value: ""})";
  const std::string goal_json = R"({"goal_uuid": "ab01", "goal_id": "ship", "title": "Ship it",
                                    "status": "open", "attributes": {"a": "", "b": "2"}})";
  const std::string blank_json =
      R"({"goal_uuid": "", "goal_id": "", "title": "", "status": "", "attributes": {}})";
  // An attribute may be called "status" without touching the field of that name. Writing is signed
  // with /memory/goal/write, listing with the shorter /memory/goal.
  expect_exchanges({
      {.tool = "goals_upsert",
       .arguments = R"({"group_id": "g", "goal_id": "ship", "title": " T ", "status": "any",
                        "attributes": {"status": "x", "a": "1"}})",
       .method = "MemoryService/UpsertGoal",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" goal_id: "ship" title: " T " status: "any"
                     attributes {key: "a" value: "1"} attributes {key: "status" value: "x"})",
       .reply = goal,
       .answer = goal_json},
      {.tool = "goals_update_status",
       .arguments = R"({"group_id": "g", "goal_uuid": "4142434445464748494A4b4c4d4e4f50",
                        "status": "done"})",
       .method = "MemoryService/UpdateGoalStatus",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" goal_uuid: "ABCDEFGHIJKLMNOP" status: "done")",
       .answer = blank_json},
      {.tool = "goals_list",
       .arguments = R"({"group_id": "g", "status_filter": "open"})",
       .method = "MemoryService/ListGoals",
       .command = "/memory/goal",
       .request = R"(group_id: "g" status_filter: "open")",
       .reply = "goals {" + goal + "} goals {}",
       .answer = R"({"goals": [)" + goal_json + "," + blank_json + "]}"},
      {.tool = "goals_list",
       .arguments = R"({"group_id": ""})",
       .method = "MemoryService/ListGoals",
       .command = "/memory/goal",
       .answer = R"({"goals": []})"},
  });
}

TEST_F(GoalsTest, Refusals) {
  const auto with_uuid = [](const std::string& uuid) {
    return R"({"group_id": "g", "status": "s", "goal_uuid": ")" + uuid + R"("})";
  };
  // The rows fail at successive steps: "abc" has an odd number of digits, the hyphenated uuid has
  // an even 36 characters but a bad one at position 8, and "abcd" is valid hex that yields 2 bytes
  // where 16 are needed.
  expect_refusals({
      {"goals_update_status", with_uuid("abc"), "goal_uuid is not hex: Odd number of digits"},
      {"goals_update_status", with_uuid("01234567-89ab-cdef-0123-456789abcdef"),
       "goal_uuid is not hex: Invalid character '-' at position 8"},
      {"goals_update_status", with_uuid("abcd"), "goal_uuid must be 16 bytes, got 2"},
  });
}

}  // namespace
}  // namespace corvenna
