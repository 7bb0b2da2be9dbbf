/*
 * Checks the execute_cypher tool: how JSON parameters become protobuf values, how the rows of a
 * reply become JSON, and which proof goes along with a query. The proof depends on an earlier
 * call, as a grant obtained through prove_possession is cited by later queries about the same
 * content. The remaining tests cover the deepest reply that can be rendered and the arguments that
 * are refused.
 */
#include <fmt/format.h>

#include "corvenna/v1/possession.pb.h"
#include "corvenna/v1/query.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using CypherTest = ToolFixture;

constexpr auto EMPTY_TABLE = R"({"columns": [], "rows": []})";

/// The arguments of a query that has `members` besides.
std::string query_with(std::string_view members) {
  // The members are inserted verbatim after the query, so they must be valid JSON without a comma
  // at either end.
  return fmt::format(R"({{"group_id": "g", "query": "q", {}}})", members);
}

TEST_F(CypherTest, Exchanges) {
  // Numbers among the parameters travel as doubles, so 9007199254740993, one more than 2 to the
  // power of 53, loses its last unit. In the reply a null value counts as null even when its flag
  // is false, as do an unset value and NaN, while the double 2 stays 2.0, apart from the integers.
  // Empty params are sent as an empty structure, but null params are not sent.
  expect_exchanges({
      {.tool = "execute_cypher",
       .arguments = query_with(R"("params": {
           "list": [true, null, "s", -2, 2.5, [], {}],
           "map": {"odd": 9007199254740993, "top": 18446744073709551615}})"),
       .method = "QueryService/ExecuteCypher",
       .command = "/memory",
       .request = R"(query: "q" params {
           fields {key: "list" value {list_value {
             values {bool_value: true} values {null_value: NULL_VALUE} values {string_value: "s"}
             values {number_value: -2} values {number_value: 2.5} values {list_value {}}
             values {struct_value {}}}}}
           fields {key: "map" value {struct_value {
             fields {key: "odd" value {number_value: 9007199254740992}}
             fields {key: "top" value {number_value: 1.8446744073709552e19}}}}}})",
       .reply = R"(columns: ["b", "a"] summary {rows_affected: 1}
           rows {values {null_value: true} values {null_value: false} values {}
                 values {bool_value: false} values {int_value: -7} values {value_6: -8}
                 values {double_value: 2} values {double_value: nan} values {string_value: "s"}}
           rows {values {map_value {
             entries {key: "z" value {list_value {items {int_value: 1} items {list_value {}}}}}
             entries {key: "a" value {map_value {}}}}}}
           rows {})",
       .answer = R"({"columns": ["b", "a"],
                     "rows": [[null, null, null, false, -7, -8, 2.0, null, "s"],
                              [{"a": {}, "z": [1, []]}], []]})"},
      {.tool = "execute_cypher",
       .arguments = query_with(R"("params": {})"),
       .method = "QueryService/ExecuteCypher",
       .command = "/memory",
       .request = R"(query: "q" params {})",
       .answer = EMPTY_TABLE},
      {.tool = "execute_cypher",
       .arguments = query_with(R"("params": null)"),
       .method = "QueryService/ExecuteCypher",
       .command = "/memory",
       .request = R"(query: "q")",
       .answer = EMPTY_TABLE},
  });
}

TEST_F(CypherTest, RendersTheDeepestValueThatDecodes) {
  // The row and its value are two of the 100 levels, and each list with its item two more.
  constexpr std::size_t LISTS = 49;
  v1::CypherResponse reply;
  v1::PValue* value = reply.add_rows()->add_values();
  // Each round adds a list with one item and steps down to that item, so at the end `value` lies 2
  // + 2 * 49 = 100 levels deep.
  for (std::size_t list = 0; list < LISTS; ++list) value = value->mutable_list_value()->add_items();
  value->set_int_value(1);

  node.reply(reply);
  expect_answer(server->call("execute_cypher", R"({"group_id": "g", "query": "q"})"),
                fmt::format(R"({{"columns": [], "rows": [[{}1{}]]}})", std::string(LISTS, '['),
                            std::string(LISTS, ']')));
}

TEST_F(CypherTest, CitesThePossessionGrantForThatContentAlone) {
  // The first eight bytes of the id of the text "hello", from b3sum.
  const auto content = CorvennaDid::content(0x409e37fdf298f2f4);
  v1::PossessionChallenge challenge;
  challenge.set_nonce(Bytes(32, 'n'));
  v1::PossessionGrant grant;
  *grant.add_delegations() = make_delegation(content);
  // Proving possession takes two replies, and they must be queued in this order: the challenge,
  // then the grant.
  node.reply(challenge);
  node.reply(grant);
  // The source is the base64 form of "hello", the text whose id `content` was made from.
  const Json proved =
      server->call("prove_possession",
                   R"({"group_id": "g", "media_class": "text", "source_base64": "aGVsbG8="})");

  node.always_reply(v1::CypherResponse());
  // Queries with the given content id, which may be null, and returns the invocation that was
  // signed for that call.
  const auto query_on = [&](const Json& content_id) {
    const auto arguments = query_with(R"("content_id_hex": )" + to_compact_json(content_id));
    expect_answer(server->call("execute_cypher", arguments), EMPTY_TABLE);
    return node.last_call().signed_invocation();
  };

  const auto possessed = query_on(proved.at("structuredContent").at("content_id"));
  EXPECT_EQ(possessed.subject, content);
  // The signed arguments hold the group alone; neither the query nor the content id is among them.
  EXPECT_THAT(possessed.arguments, testing::ElementsAre(InvocationArg::text("group_id", "g")));
  ASSERT_EQ(possessed.proofs.size(), 1);
  EXPECT_EQ(possessed.proofs[0].bytes(), grant.delegations(0).cid());

  // The subject comes from the first eight bytes, read with the highest first: 0x0102 is 258. The
  // 48 digits that follow fill the id up to its 32 bytes, and show that capitals are accepted.
  const auto other = query_on("0000000000000102" + std::string(48, 'F'));
  EXPECT_EQ(other.subject, CorvennaDid::content(258));
  // The grant is for other content, so it must not be cited here, nor below for a query that names
  // no content.
  EXPECT_TRUE(other.proofs.empty());
  EXPECT_TRUE(query_on(nullptr).proofs.empty());
}

TEST_F(CypherTest, Refusals) {
  const std::string no_object = "execute_cypher: invalid arguments: params must be a JSON object";
  // The third case has two mistakes and reports the id, so that is checked before params.
  // Positions count from 0, and 66 digits make 33 bytes, one too many.
  expect_refusals({
      {"execute_cypher", query_with(R"("params": [])"), no_object},
      {"execute_cypher", query_with(R"("params": false)"), no_object},
      {"execute_cypher", query_with(R"("content_id_hex": "abcg", "params": 5)"),
       "content_id_hex is not hex: Invalid character 'g' at position 3"},
      {"execute_cypher", query_with(R"("content_id_hex": "")"),
       "content_id must be 32 bytes, got 0"},
      {"execute_cypher", query_with(R"("content_id_hex": ")" + std::string(66, 'a') + '"'),
       "content_id must be 32 bytes, got 33"},
  });
}

}  // namespace
}  // namespace corvenna
