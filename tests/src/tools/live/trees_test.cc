/*
 * Runs the tree tools against a scripted node and checks both directions: the method, command and
 * request that a tool call produces, and the JSON made from the reply. An exchange pairs tool
 * arguments with the protobuf text expected on the wire. The depth test queues its replies through
 * `node` before calling the tool, and the last test covers arguments refused as malformed.
 */
#include "corvenna/v1/tree.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using TreesTest = ToolFixture;

// The hex spells the 16 bytes `ABCDEFGHIJKLMNOP`; the capital in `4A` shows that either case is
// read.
constexpr const char* GET_ARGUMENTS =
    R"({"group_id": "g", "root_uuid_hex": "4142434445464748494A4b4c4d4e4f50"})";

/// A node with nothing set but its children.
std::string blank_json(const std::string& children = "") {
  return R"({"uuid": "", "name": "", "label": "", "group_id": "", "ordinal": 0, "children": [)" +
         children + "]}";
}

TEST_F(TreesTest, Exchanges) {
  // The bytes `\xab\x01` must come out as lowercase hex `ab01`, and 4294967295, the largest 32-bit
  // unsigned value, must survive unchanged.
  const std::string tree = R"(uuid: "\xab\x01" name: "root" label: "Plan" group_id: "h" ordinal: 1
      children {uuid: "\x02" name: "b" label: "Step" group_id: "i" ordinal: 4294967295 children {}}
      children {})";
  const std::string tree_json =
      R"({"uuid": "ab01", "name": "root", "label": "Plan", "group_id": "h", "ordinal": 1,
          "children": [{"uuid": "02", "name": "b", "label": "Step", "group_id": "i",
                        "ordinal": 4294967295, "children": [)" +
      blank_json() + "]}," + blank_json() + "]}";
  // Where `.reply` is left out, the answer is a blank node. Absent optional arguments leave their
  // request fields unset, while ` R ` keeps its spaces and a child with an empty name keeps its
  // place among its siblings.
  expect_exchanges({
      {.tool = "tree_get",
       .arguments = GET_ARGUMENTS,
       .method = "MemoryService/GetTree",
       .command = "/memory/goal",
       .request = R"(group_id: "g" root_uuid: "ABCDEFGHIJKLMNOP")",
       .reply = tree,
       .answer = tree_json},
      {.tool = "tree_upsert",
       .arguments = R"({"group_id": "g", "root_name": " R ", "label": "L",
           "root_uuid_hex": "4142434445464748494a4b4c4d4e4f50",
           "children": [{"name": "b", "children": [{"name": "y", "children": [{"name": "z"}]},
                                                   {"name": "x"}]}, {"name": ""}, {"name": "b"}]})",
       .method = "MemoryService/UpsertTree",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" root_name: " R " label: "L" root_uuid: "ABCDEFGHIJKLMNOP"
           children {name: "b" children {name: "y" children {name: "z"}} children {name: "x"}}
           children {} children {name: "b"})",
       .reply = tree,
       .answer = tree_json},
      {.tool = "tree_upsert",
       .arguments = R"({"group_id": "g", "root_name": "R"})",
       .method = "MemoryService/UpsertTree",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" root_name: "R")",
       .answer = blank_json()},
      {.tool = "tree_add_child",
       .arguments = R"({"group_id": "g", "parent_uuid_hex": "4142434445464748494a4b4c4d4e4f50",
                        "name": "N", "label": "L"})",
       .method = "MemoryService/AddChild",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" parent_uuid: "ABCDEFGHIJKLMNOP" name: "N" label: "L")",
       .reply = tree,
       .answer = tree_json},
      {.tool = "tree_add_child",
       .arguments = R"({"group_id": "g", "parent_uuid_hex": "4142434445464748494a4b4c4d4e4f50",
                        "name": "N"})",
       .method = "MemoryService/AddChild",
       .command = "/memory/goal/write",
       .request = R"(group_id: "g" parent_uuid: "ABCDEFGHIJKLMNOP" name: "N")",
       .answer = blank_json()},
  });
}

TEST_F(TreesTest, RendersAHundredLevelsAndNoMore) {
  v1::TreeNode tree;
  v1::TreeNode* deepest = &tree;
  std::string answer = blank_json();
  // Each pass adds one node below `deepest` and wraps the expected JSON once more, so both end as
  // a root with 100 levels beneath it.
  for (int level = 0; level < 100; ++level) {
    deepest = deepest->add_children();
    answer = blank_json(answer);
  }
  node.reply(tree);
  expect_answer(server->call("tree_get", GET_ARGUMENTS), answer);

  // `deepest` still points into `tree`, so this makes level 101, and the same call now fails with
  // code `server`.
  deepest->add_children();
  node.reply(tree);
  EXPECT_EQ(server->call("tree_get", GET_ARGUMENTS).at("structuredContent").at("code"), "server");
}

TEST_F(TreesTest, Refusals) {
  // Three digits cannot form whole bytes. An empty string decodes to 0 bytes and `abcd` to 2, so
  // those two fail on length instead.
  expect_refusals({
      {"tree_get", R"({"group_id": "g", "root_uuid_hex": "abc"})",
       "root_uuid_hex is not hex: Odd number of digits"},
      {"tree_upsert", R"({"group_id": "g", "root_name": "R", "root_uuid_hex": ""})",
       "root_uuid_hex must be 16 bytes, got 0"},
      {"tree_add_child", R"({"group_id": "g", "parent_uuid_hex": "abcd", "name": "N"})",
       "parent_uuid_hex must be 16 bytes, got 2"},
  });
}

}  // namespace
}  // namespace corvenna
