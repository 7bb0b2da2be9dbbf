/*
 * Checks how pack_fork turns its JSON arguments into a ForkPack request and the node's reply into
 * a JSON answer. Accepted calls pair arguments with the expected request, and refused calls pair
 * them with an error text. Both tests take their CIDs and operation ids from PackFixture.
 */
#include "tests/src/tools/live/packs/pack_fixture.h"

namespace corvenna {
namespace {

using PackForkTest = PackFixture;

TEST_F(PackForkTest, ForksTheListedRecordsOrAll) {
  // Order and duplicates survive, and hex of either case decodes to the same bytes. Leaving
  // local_ids_hex out asks for all: true instead. Braced lists evaluate left to right, so
  // next_operation numbers the two requests 0 and 1.
  expect_exchanges({
      {.tool = "pack_fork",
       .arguments = R"({"group_id": "g", "pack_cid": "bafkqaa3omv3q", "local_ids_hex": [
           "6162636465666768696A6B6C6D6E6F70", "4142434445464748494a4b4c4d4e4f50",
           "6162636465666768696a6b6c6d6e6f70"]})",
       .method = "PackService/ForkPack",
       .command = "/memory/pack/fork",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request = R"(pack_cid: "\1\x55\0\3new" group_id: "g" local_ids {
                     local_ids: ["abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "abcdefghijklmnop"]})" +
                  next_operation("pack-fork"),
       .reply = R"(pack_cid: "\1\x55\0\5other" local_ids: ["\xab\0\1", ""]
                   records_forked: 18446744073709551615)",
       .answer = R"({"pack_cid": "bafkqablporugk4q", "local_ids_hex": ["ab0001", ""],
                     "records_forked": 18446744073709551615})"},
      {.tool = "pack_fork",
       .arguments = R"({"group_id": "g", "pack_cid": "bafkqaa3omv3q"})",
       .method = "PackService/ForkPack",
       .command = "/memory/pack/fork",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request =
           R"(pack_cid: "\1\x55\0\3new" group_id: "g" all: true)" + next_operation("pack-fork"),
       .answer = R"({"pack_cid": "invalid:hex:", "local_ids_hex": [], "records_forked": 0})"},
  });
}

TEST_F(PackForkTest, Refusals) {
  const auto with_ids = [](const std::string& ids) {
    return R"({"group_id": "g", "pack_cid": "bafkqaa3omv3q", "local_ids_hex": [)" + ids + "]}";
  };
  // The CID is checked before the ids, and the first bad id is the one reported. A 0x prefix is
  // not accepted, hence the complaint about position 1.
  expect_refusals({
      {"pack_fork", R"({"group_id": "g", "pack_cid": "xx", "local_ids_hex": ["z"]})",
       "pack_cid: invalid arguments: invalid CID: Failed to parse multihash"},
      {"pack_fork", with_ids(R"("0x", "z")"),
       "local_ids_hex: invalid arguments: local id is not hex: "
       "Invalid character 'x' at position 1"},
      {"pack_fork", with_ids(R"("4142434445464748494a4b4c4d4e4f50", "")"),
       "local_ids_hex: invalid arguments: local id must be 16 bytes, got 0"},
  });
}

}  // namespace
}  // namespace corvenna
