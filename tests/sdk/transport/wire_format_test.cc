/*
 * Pins down the exact bytes that encode_request() writes and the exact error text that
 * decode_reply() gives. Inputs for decoding are hex, in which spaces merely group the bytes, or
 * nests built with wrap(). fault_in() turns the outcome of a decode into a string that a table can
 * hold.
 */
#include <google/protobuf/unknown_field_set.h>

#include "base/hex.h"
#include "corvenna/v1/goal.pb.h"
#include "corvenna/v1/pack.pb.h"
#include "corvenna/v1/query.pb.h"
#include "corvenna/v1/routing.pb.h"
#include "corvenna/v1/subscription.pb.h"
#include "corvenna/v1/tree.pb.h"
#include "sdk/src/transport/decode_reply.h"
#include "sdk/src/transport/encode_request.h"
#include "tests/support/proto_text.h"

namespace corvenna {
namespace {

Bytes from_hex(std::string hex) {
  std::erase(hex, ' ');
  return hex_decode(hex).value();
}

/// `body` as the length-delimited field `number`.
Bytes wrap(int number, const Bytes& body) {
  // An UnknownFieldSet writes any field number without a schema, and the body goes in unchecked.
  google::protobuf::UnknownFieldSet fields;
  fields.AddLengthDelimited(number, body);
  Bytes bytes;
  fields.SerializeToString(&bytes);
  return bytes;
}

/// What follows the fixed start of the error; empty if `bytes` decode.
template <class T>
std::string fault_in(BytesView bytes) {
  constexpr std::string_view START = "failed to decode Protobuf message: ";
  T message;
  const auto decoded = decode_reply(bytes, message);
  if (decoded) return "";
  EXPECT_EQ(decoded.error().code, StatusCode::Internal);
  EXPECT_TRUE(decoded.error().message.starts_with(START));
  return decoded.error().message.substr(START.size());
}

template <class T>
Bytes encoded(std::string_view text) {
  return encode_request(parse_proto<T>(text)).value();
}

TEST(DecodeReplyTest, NamesThePathAndTheReason) {
  // A key is the field number times 8 plus the wire type, so 2a is field 5, length-delimited. In
  // the first row the second node holds field 2 with the byte ff, and the path names the innermost
  // field first. "2a05 0801" promises 5 bytes where 2 are left, whereas "2a01 0801" ends the node
  // right after a key, so the value runs past it. "8080808010" is 2^32, too big for a key.
  const std::pair<std::string, std::string> cases[] = {
      {"2a00 2a03 1201ff",
       "NodeInfo.addr: RoutingTable.nodes: invalid string value: data is not UTF-8 encoded"},
      {"0a00", "RoutingTable.epoch: invalid wire type: LengthDelimited (expected Varint)"},
      {"2800", "RoutingTable.nodes: invalid wire type: Varint (expected LengthDelimited)"},
      {"3500000000",
       "RoutingTable.frozen_slots: invalid wire type: ThirtyTwoBit (expected Varint)"},
      {"09", "RoutingTable.epoch: invalid wire type: SixtyFourBit (expected Varint)"},
      {"0b", "RoutingTable.epoch: invalid wire type: StartGroup (expected Varint)"},
      {"0c", "RoutingTable.epoch: invalid wire type: EndGroup (expected Varint)"},
      {"0e", "invalid wire type value: 6"},
      {"2a01 00", "RoutingTable.nodes: invalid tag value: 0"},
      {"8080808010", "invalid key value: 4294967296"},
      {"0880", "RoutingTable.epoch: invalid varint"},
      {"08 ffffffffffffffffff02", "RoutingTable.epoch: invalid varint"},
      {"888080808000 01", "invalid varint"},
      {"2a05 0801", "RoutingTable.nodes: buffer underflow"},
      {"7a ffffffffffffffffff01", "buffer underflow"},
      {"79 00000000", "buffer underflow"},
      {"2a01 0801", "RoutingTable.nodes: delimited length exceeded"},
      {"3201 8001", "RoutingTable.frozen_slots: delimited length exceeded"},
      {"7c", "unexpected end group tag"},
      {"7b 74", "unexpected end group tag"},
      {"7b 0801", "invalid varint"},
  };
  for (const auto& [hex, fault] : cases) {
    EXPECT_EQ(fault_in<v1::RoutingTable>(from_hex(hex)), fault) << hex;
  }
  // The fault is in the key of a map entry; the path names the map field and leaves the entry out.
  EXPECT_EQ(fault_in<v1::GoalInfo>(from_hex("2a03 0a01ff")),
            "GoalInfo.attributes: invalid string value: data is not UTF-8 encoded");
}

TEST(DecodeReplyTest, TakesWhatTheFormatAllows) {
  // The node set here must be gone afterwards: decoding replaces the message instead of merging
  // into it.
  auto table = parse_proto<v1::RoutingTable>("nodes { node_id: 9 }");
  // Field 15 in every wire type, a group included.
  const Bytes unknown_fields = from_hex("7801 790000000000000000 7a01ff 7b0801 7c 7d00000000");
  // An unpacked 1 joins the packed 2 and 3, and the later of the two epochs wins.
  const Bytes known_fields = from_hex("3001 32020203 0801 08ffffffffffffffffff01");
  ASSERT_TRUE(decode_reply(unknown_fields + known_fields, table));
  table.DiscardUnknownFields();
  EXPECT_THAT(table, equals_proto("epoch: 18446744073709551615 frozen_slots: [1, 2, 3]"));
}

TEST(DecodeReplyTest, AllowsAHundredLevels) {
  Bytes tree;
  for (int level = 0; level < 100; ++level) tree = wrap(6, tree);
  EXPECT_EQ(fault_in<v1::TreeNode>(tree), "");
  std::string path;
  for (int level = 0; level < 101; ++level) path += "TreeNode.children: ";
  EXPECT_EQ(fault_in<v1::TreeNode>(wrap(6, tree)), path + "recursion limit reached");

  // A map costs two levels, PMap and PValue; its entry is none.
  const auto in_map = [](const Bytes& value) { return wrap(8, wrap(1, wrap(2, value))); };
  Bytes value;
  // 50 maps at two levels each fill the limit of 100 exactly; one more would need 102.
  for (int level = 0; level < 50; ++level) value = in_map(value);
  EXPECT_EQ(fault_in<v1::PValue>(value), "");
  EXPECT_THAT(fault_in<v1::PValue>(in_map(value)), testing::EndsWith("recursion limit reached"));

  // Each byte opens another unknown group, so skipping unknown fields has to count levels too.
  EXPECT_EQ(fault_in<v1::TreeNode>(Bytes(1 << 20, '\x7b')), "recursion limit reached");
}

TEST(EncodeRequestTest, WritesMapsInKeyOrderWithoutEmptyKeysOrValues) {
  // Keys sort by their bytes, with the missing key first and "é" (c3 a9) last. An entry is written
  // even when its key or value is left out: "b" shrinks to 0a0162.
  EXPECT_EQ(encoded<v1::UpsertGoalRequest>(R"(attributes [
                {key: "é" value: "1"}, {key: "b" value: ""}, {key: "a" value: "2"}, {value: "3"}])"),
            from_hex("2a03 120133  2a06 0a0161 120132  2a03 0a0162  2a07 0a02c3a9 120131"));
  // Inside a PValue the chosen kind must survive, so the empty string is written as 1a00 and -0.0
  // in full.
  EXPECT_EQ(encoded<v1::CypherRequest>(R"(params { fields [
                {key: "b" value { string_value: "" }}, {key: "" value { number_value: -0.0 }}] })"),
            from_hex("1216  0a0b 1209 110000000000000080  0a07 0a0162 1202 1a00"));
}

TEST(EncodeRequestTest, LeavesOutAZeroOfEitherSignUnlessItsPresenceCounts) {
  EXPECT_EQ(encoded<v1::SubscribeRequest>("threshold: -0.0 rate_limit: -2"),
            from_hex("25 000000c0"));
  EXPECT_EQ(encoded<v1::MountPackRequest>("trust_weight: -0.0 allow_procedures: true"),
            from_hex("1d 00000080 2001"));
  // An empty `params` is still written because it is set, and -1 takes ten bytes since a negative
  // varint is extended to 64 bits.
  EXPECT_EQ(encoded<v1::CypherRequest>("params {} field_3: -1"),
            from_hex("1200 18ffffffffffffffffff01"));
}

}  // namespace
}  // namespace corvenna
