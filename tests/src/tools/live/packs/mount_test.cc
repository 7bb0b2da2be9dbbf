/*
 * Checks mounting, unmounting and updating packs, from tool arguments to signed requests and JSON
 * answers. An update has two stages: PrepareMountUpdate returns a preview, and with confirm set
 * the server goes on to ConfirmMountUpdate, handing back the digest and token from that preview.
 * The shared constants come in pairs, a reply in protobuf text and the JSON it must become.
 * Operation ids are counted across a whole test, so expectations have to be written in the order
 * of the calls.
 */
#include "tests/src/tools/live/packs/pack_fixture.h"

namespace corvenna {
namespace {

using PackMountTest = PackFixture;

// Leaves allow_procedures unset, which MOUNT_JSON shows as false.
constexpr const char* MOUNT = R"(
    group_id: "theirs" pack_cid: "\1\x55\0\5other" pack_scope_id: 7 enabled: true
    trust_weight: 0.1 mounted_at_us: -8 mounted_by_did: "did:me")";

constexpr const char* MOUNT_JSON = R"({
    "group_id": "theirs", "pack_cid": "bafkqablporugk4q", "pack_scope_id": 7, "enabled": true,
    "state": "mounted", "trust_weight": 0.10000000149011612, "mounted_at_us": -8,
    "mounted_by_did": "did:me", "allow_procedures": false})";

// The parts marked "hidden" must not show up in the answer. The token begins with a zero byte, so
// treating it as a C string would lose it on the way to the confirmation.
constexpr const char* PREVIEW = R"(
    current_mount {pack_cid: "hidden"} target_pack {pack_cid: "hidden"} diff {truncated: true}
    preview_digest: "\x01\xfe" confirmation_token: "\0secret")";

// A diff with nothing but truncated set: counts are written out as zeros and lists as empty.
constexpr const char* DIFF_JSON = R"({
    "base_pack_cid": "invalid:hex:", "target_pack_cid": "invalid:hex:", "truncated": true,
    "counts": {"citations": 0, "evidence": 0, "manifest": 0, "records": 0, "warnings": 0},
    "entries": [], "citation_changes": [], "evidence_changes": [], "manifest_changes": [],
    "warnings": []})";

// The request fields that the arguments of update_with must produce.
constexpr const char* OLD_TO_NEW =
    R"(group_id: "g" current_pack_cid: "\1\x55\0\3old" target_pack_cid: "\1\x55\0\3new")";

// Spells the two CIDs in unusual ways: an /ipfs/ path with a base16 CID, where 01 55 00 03 6f6c64
// is old_cid, and base32 in capitals for new_cid. Answers still give the lower-case base32 form.
// The members argument must not be empty, because a comma comes before it.
std::string update_with(std::string_view members) {
  return fmt::format(R"({{"group_id": "g", "current_pack_cid": "/ipfs/f015500036f6c64",
                          "target_pack_cid": "BAFKQAA3OMV3Q", {}}})",
                     members);
}

TEST_F(PackMountTest, MountsAndUnmounts) {
  // An explicit trust_weight of 0 is sent, while an omitted one is left out. A NaN weight becomes
  // null, as JSON has no such number. In the unmount reply the CID declares a digest of 5 bytes,
  // so "other" is read and the bytes after it do not reach the answer.
  expect_exchanges({
      {.tool = "pack_mount",
       .arguments = R"({"group_id": "g", "pack_cid": "bafkqaa3omv3q", "trust_weight": 0,
                        "allow_procedures": true})",
       .method = "PackService/MountPack",
       .command = "/memory/pack/mount",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request =
           R"(group_id: "g" pack_cid: "\1\x55\0\3new" trust_weight: 0 allow_procedures: true)" +
           next_operation("pack-mount"),
       .reply = MOUNT,
       .answer = MOUNT_JSON},
      {.tool = "pack_mount",
       .arguments = R"({"group_id": "g", "pack_cid": "bafkqaa3omv3q"})",
       .method = "PackService/MountPack",
       .command = "/memory/pack/mount",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request = R"(group_id: "g" pack_cid: "\1\x55\0\3new")" + next_operation("pack-mount"),
       .reply = "trust_weight: nan allow_procedures: true",
       .answer = R"({"group_id": "", "pack_cid": "invalid:hex:", "pack_scope_id": 0,
                     "enabled": false, "state": "disabled", "trust_weight": null,
                     "mounted_at_us": 0, "mounted_by_did": "", "allow_procedures": true})"},
      {.tool = "pack_unmount",
       .arguments = R"({"group_id": "g", "pack_cid": "bafkqaa3pnrsa"})",
       .method = "PackService/UnmountPack",
       .command = "/memory/pack/mount",
       .signed_cids = {InvocationArg::bytes("pack_cid", old_cid)},
       .request = R"(group_id: "g" pack_cid: "\1\x55\0\3old")" + next_operation("pack-unmount"),
       .reply = R"(pack_cid: "\1\x55\0\5other and more")",
       .answer = R"({"pack_cid": "bafkqablporugk4q", "state": "unmounted"})"},
  });
}

TEST_F(PackMountTest, PreviewsAnUpdateThenConfirmsIt) {
  // Without confirmation the server stops after the preview and answers with the digest but not
  // the token. The signed CID is the target, not the current one. A missing diff is null, whereas
  // a missing digest is an empty string.
  expect_exchanges({
      {.tool = "pack_update",
       .arguments = update_with(R"("confirm": false, "limit": 10)"),
       .method = "PackService/PrepareMountUpdate",
       .command = "/memory/pack/mount",
       .signed_cids = {InvocationArg::bytes("target_pack_cid", new_cid)},
       .request = OLD_TO_NEW + next_operation("pack-update-preview") + "limit: 10",
       .reply = R"(preview_digest: "\xab" confirmation_token: "stale")",
       .answer = R"({"confirmed": false, "current_pack_cid": "bafkqaa3pnrsa", "diff": null,
                     "target_pack_cid": "bafkqaa3omv3q", "preview_digest_hex": "ab"})"},
      {.tool = "pack_update",
       .arguments = update_with(R"("confirm": false)"),
       .method = "PackService/PrepareMountUpdate",
       .command = "/memory/pack/mount",
       .signed_cids = {InvocationArg::bytes("target_pack_cid", new_cid)},
       .request = OLD_TO_NEW + next_operation("pack-update-preview"),
       .reply = "diff {truncated: true}",
       .answer = fmt::format(R"({{"confirmed": false, "current_pack_cid": "bafkqaa3pnrsa",
           "diff": {}, "target_pack_cid": "bafkqaa3omv3q", "preview_digest_hex": ""}})",
                             DIFF_JSON)},
  });

  // Queued in the order in which one confirmed update uses them: first the preview, then the
  // mount.
  node.reply(parse_proto<v1::PackUpdatePreview>(PREVIEW));
  node.reply(parse_proto<v1::PackMount>(MOUNT));
  expect_answer(
      server->call("pack_update", update_with(R"("confirm": true)")),
      fmt::format(R"({{"confirmed": true, "diff": {}, "mount": {}}})", DIFF_JSON, MOUNT_JSON));

  const auto calls = node.calls();
  // Two previews from the exchanges above, then the two calls of the confirmed update at indexes 2
  // and 3.
  ASSERT_EQ(calls.size(), 4);
  EXPECT_THAT(calls[2].request<v1::PrepareMountUpdateRequest>(),
              equals_proto(OLD_TO_NEW + next_operation("pack-update-preview")));
  EXPECT_EQ(calls[3].path, "/corvenna.v1.PackService/ConfirmMountUpdate");
  // The digest and the token must come back byte for byte as the preview gave them, and the
  // confirmation draws an operation id of its own.
  EXPECT_THAT(calls[3].request<v1::ConfirmMountUpdateRequest>(),
              equals_proto(OLD_TO_NEW + next_operation("pack-update-confirm") +
                           R"(preview_digest: "\x01\xfe" confirmation_token: "\0secret")"));
  // The confirmation is signed afresh, although its command and arguments equal those of the
  // preview.
  EXPECT_NE(calls[3].invocation, calls[2].invocation);
  EXPECT_EQ(calls[3].signed_invocation().command, "/memory/pack/mount");
  EXPECT_EQ(calls[3].signed_invocation().arguments, calls[2].signed_invocation().arguments);
}

TEST_F(PackMountTest, AnUpdateEndsAtTheCallThatFails) {
  const std::string arguments = update_with(R"("confirm": true)");
  node.fail({StatusCode::PermissionDenied, "no"});
  EXPECT_EQ(error_code(server->call("pack_update", arguments)), "denied");
  // The preview failed, so no confirmation was attempted.
  EXPECT_EQ(node.call_count(), 1);

  node.reply(parse_proto<v1::PackUpdatePreview>(PREVIEW));
  node.fail({StatusCode::InvalidArgument, "stale"});
  EXPECT_EQ(error_code(server->call("pack_update", arguments)), "invalid");
  // One call from before plus a preview and a confirmation. A failed confirmation is not repeated.
  EXPECT_EQ(node.call_count(), 3);
}

TEST_F(PackMountTest, Refusals) {
  // 8 << 20 is 8388608 characters, enough to show that an enormous CID is refused with an ordinary
  // error.
  const std::string huge_base58(8 << 20, 'z');
  // The hex CID f0255 starts with version 2, which is unknown. When both CIDs of an update are
  // empty, the current one is reported. confirm has no default and must be given.
  expect_refusals({
      {"pack_mount", R"({"group_id": "g", "pack_cid": ")" + huge_base58 + R"("})",
       "pack_cid: invalid arguments: invalid CID: Failed to parse multihash"},
      {"pack_unmount", R"({"group_id": "g", "pack_cid": "f0255"})",
       "pack_cid: invalid arguments: invalid CID: Unrecognized CID version"},
      {"pack_update",
       R"({"group_id": "g", "current_pack_cid": "", "target_pack_cid": "", "confirm": true})",
       "current_pack_cid: invalid arguments: invalid CID: Input too short"},
      {"pack_update",
       R"({"group_id": "g", "current_pack_cid": "bafkqaa3pnrsa", "target_pack_cid": "",
           "confirm": true})",
       "target_pack_cid: invalid arguments: invalid CID: Input too short"},
      {"pack_update", update_with(R"("limit": 1)"),
       "pack_update: invalid arguments: missing field `confirm`"},
  });
}

}  // namespace
}  // namespace corvenna
