/*
 * Checks the comparison of two packs. The CIDs go in as text, are sent as bytes and are also
 * covered by the signed invocation; they come back as text from the node's reply. The answer
 * renders the lists of changes with bytes in hex and adds a count for each list, worked out by the
 * tool.
 */
#include "tests/src/tools/live/packs/pack_fixture.h"

namespace corvenna {
namespace {

using PackDiffTest = PackFixture;

TEST_F(PackDiffTest, ShowsEveryKindOfChange) {
  // The reply names other packs than the request did, so the answer must use the reply's CIDs.
  // Field changes of a citation are left out, which is why "hidden" does not appear. Kinds are
  // shown by name, or as UNKNOWN with the number, except for warnings, whose kind stays a number.
  // The leading zero byte of a local_id is kept, giving "00ab10".
  expect_exchanges({
      {.tool = "pack_diff",
       .arguments = R"({"group_id": "g", "base_pack_cid": "bafkqaa3pnrsa",
                        "target_pack_cid": "bafkqaa3omv3q", "limit": 25})",
       .method = "PackService/DiffPacks",
       .command = "/memory/pack/read",
       .signed_cids = {InvocationArg::bytes("base_pack_cid", old_cid),
                       InvocationArg::bytes("target_pack_cid", new_cid)},
       .request = R"(base_pack_cid: "\1\x55\0\3old" target_pack_cid: "\1\x55\0\3new" limit: 25)" +
                  next_operation("pack-diff"),
       .reply = R"(
           base_pack_cid: "\1\x55\0\5other" target_pack_cid: "\1\x55\0\3old" truncated: true
           entries {record_kind: 1 local_id: "\0\xab\x10" kind: 3
                    field_changes {field_path: "name" before_value: "a" after_value: "b"
                                   unified_diff: "-a\n+b"}}
           entries {record_kind: 3 kind: -1}
           citation_changes {local_id: "\1" kind: 1 before_digest: "\2" after_digest: "\3"
                             field_changes {field_path: "hidden"}}
           evidence_changes {local_id: "\4" kind: 2 before_digest: "\5" after_digest: "\6"}
           manifest_changes {kind: 4 change: 3 before_value: "c" after_value: "d"}
           warnings {kind: -7 code: "e" detail: "f"})",
       .answer = R"j({
           "base_pack_cid": "bafkqablporugk4q", "target_pack_cid": "bafkqaa3pnrsa",
           "truncated": true,
           "counts": {"citations": 1, "evidence": 1, "manifest": 1, "records": 2, "warnings": 1},
           "entries": [
               {"record_kind": "PACK_RECORD_KIND_NODE", "local_id_hex": "00ab10",
                "kind": "PACK_DIFF_KIND_MODIFIED",
                "field_changes": [{"field_path": "name", "before_value": "a", "after_value": "b",
                                   "unified_diff": "-a\n+b"}]},
               {"record_kind": "UNKNOWN(3)", "local_id_hex": "", "kind": "UNKNOWN(-1)",
                "field_changes": []}],
           "citation_changes": [{"local_id_hex": "01", "kind": "PACK_DIFF_KIND_ADDED",
                                 "before_digest_hex": "02", "after_digest_hex": "03"}],
           "evidence_changes": [{"local_id_hex": "04", "kind": "PACK_DIFF_KIND_REMOVED",
                                 "before_digest_hex": "05", "after_digest_hex": "06"}],
           "manifest_changes": [{"kind": "PACK_MANIFEST_CHANGE_KIND_COMPATIBILITY",
                                 "change": "PACK_DIFF_KIND_MODIFIED", "before_value": "c",
                                 "after_value": "d"}],
           "warnings": [{"kind": -7, "code": "e", "detail": "f"}]})j"},
  });
}

TEST_F(PackDiffTest, CountsEachListAndSendsNoLimitByDefault) {
  // The lists have different lengths, 1, 2, 3, 0 and 4, so counts that were swapped would show up.
  // The absent entries must still be counted, as 0 records.
  node.reply(parse_proto<v1::PackDiff>(
      "citation_changes {} evidence_changes [{}, {}] manifest_changes [{}, {}, {}] "
      "warnings [{}, {}, {}, {}]"));
  // Naming the same pack twice is allowed.
  const Json result = server->call("pack_diff", R"({"group_id": "g",
      "base_pack_cid": "bafkqaa3pnrsa", "target_pack_cid": "bafkqaa3pnrsa"})");
  EXPECT_EQ(to_compact_json(result.at("structuredContent").at("counts")),
            R"({"citations":1,"evidence":2,"manifest":3,"records":0,"warnings":4})");
  // Zero is also what protobuf reports for a field that was not set.
  EXPECT_EQ(node.last_call().request<v1::DiffPacksRequest>().limit(), 0);
}

TEST_F(PackDiffTest, Refusals) {
  // With both CIDs empty the base is reported, so it is checked first; the second row needs a
  // valid base to reach the target.
  expect_refusals({
      {"pack_diff", R"({"group_id": "g", "base_pack_cid": "", "target_pack_cid": ""})",
       "base_pack_cid: invalid arguments: invalid CID: Input too short"},
      {"pack_diff", R"({"group_id": "g", "base_pack_cid": "bafkqaa3pnrsa", "target_pack_cid": ""})",
       "target_pack_cid: invalid arguments: invalid CID: Input too short"},
  });
}

}  // namespace
}  // namespace corvenna
