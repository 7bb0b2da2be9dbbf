/*
 * Exercises pack_list, pack_inspect and pack_install against a scripted node, from JSON arguments
 * to the gRPC request and back to the JSON answer. Files are sent as a stream whose first message
 * is a header and whose later messages carry the bytes. While such a call runs, a staged copy
 * exists, and the tests check that it is gone after success, failure and cancellation. Expected
 * operation ids come from a counter in the fixture that has to advance in step with the server's,
 * so expected requests must be built in call order.
 */
#include "tests/src/tools/live/packs/pack_fixture.h"

namespace corvenna {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

// The CID here is the version 0 form: the bytes 0x12 0x20 followed by a 32-byte digest, which is
// printed in base58 as Qm... in INSTALLED_JSON. The extreme integers and the negative time show
// that values pass through without narrowing.
constexpr const char* INSTALLED = R"(
    pack_cid: "\x12\x20" "0123456789abcdefghijklmnopqrstuv" pack_scope_id: 1
    state: PACK_STATE_READY title: "Birds" semantic_version: "1.2.3" author_dids: ["z", "a"]
    verification: PACK_VERIFICATION_STATUS_ATTESTATION_EXPIRED source_url: "https://s"
    spdx_license: "MIT" content_shard: 4294967295 installed_through_ordinal: 2
    record_count: 18446744073709551615 evidence_count: 3 uncompressed_bytes: 4
    manifest_digest: "\xab\x00" created_at_us: -5 installed_at_us: 6 error_code: "late")";

// What INSTALLED must become. installed_through_ordinal has no counterpart here, author_dids keep
// their order, and the digest is written as hex.
constexpr const char* INSTALLED_JSON = R"({
    "pack_cid": "QmRamng7SLiy1irYveBMj1qyWBE8KXAAqD8oZrMPHTz2rq", "pack_scope_id": 1,
    "state": "PACK_STATE_READY", "title": "Birds", "semantic_version": "1.2.3",
    "author_dids": ["z", "a"], "verification": "PACK_VERIFICATION_STATUS_ATTESTATION_EXPIRED",
    "source_url": "https://s", "spdx_license": "MIT", "content_shard": 4294967295,
    "record_count": 18446744073709551615, "evidence_count": 3, "uncompressed_bytes": 4,
    "manifest_digest_hex": "ab00", "created_at_us": -5, "installed_at_us": 6,
    "error_code": "late"})";

std::string install_url(std::string_view url, std::string_view cid = "bafkqaa3omv3q") {
  return fmt::format(R"({{"group_id": "g", "pack_cid": "{}",
                          "source": {{"source_type": "https_url", "url": "{}"}}}})",
                     cid, url);
}

// The path is pasted in unescaped, so it must hold no quote or backslash.
std::string install_file(const Path& path) {
  return fmt::format(R"({{"group_id": "g", "pack_cid": "bafkqaa3omv3q",
                          "source": {{"source_type": "local_file", "file_path": "{}"}}}})",
                     path.native());
}

std::string inspect_file(const Path& path) {
  return fmt::format(R"({{"group_id": "g", "file_path": "{}"}})", path.native());
}

// Adds the expectations that inspecting and installing a file have in common.
class PackInstallTest : public PackFixture {
 protected:
  /// The first message of the next upload.
  std::string header_chunk(std::string_view prefix, std::string_view header) {
    // The operation id stands both beside the header and inside it. It is drawn once and formatted
    // twice, because a second next_operation call would yield a different number and put later
    // expectations out of step.
    return fmt::format("{0} header {{{0} {1}}}", next_operation(prefix), header);
  }

  // Draws an operation id through header_chunk, so build inspections in the order in which they
  // will run.
  Exchange inspection(const Path& file, std::string reply, std::string answer) {
    return {.tool = "pack_inspect",
            .arguments = inspect_file(file),
            .method = "PackService/InspectPack",
            .command = "/memory/pack/read",
            .request = header_chunk("pack-inspect", R"(inspect {group_id: "g"})"),
            .reply = std::move(reply),
            .answer = std::move(answer)};
  }
};

TEST_F(PackInstallTest, ListsPages) {
  // The token AAE= decodes to the bytes 0 and 1, and the reply's bytes fb ff come back as +/8= in
  // the standard base64 alphabet. Enum numbers without a name become UNKNOWN(n), and bytes that
  // form no CID become invalid:hex: plus their hex. The j delimiter is needed because the text
  // contains a parenthesis followed by a quote, which would end a plain raw string. An omitted
  // limit or token stays out of the request.
  expect_exchanges({
      {.tool = "pack_list",
       .arguments = R"({"group_id": "g", "limit": 4294967295, "page_token_base64": "AAE="})",
       .method = "PackService/ListPacks",
       .command = "/memory/pack/read",
       .request = R"(limit: 4294967295 page_token: "\0\1")" + next_operation("pack-list"),
       .reply = fmt::format(R"(packs {{{}}} packs {{state: 9 verification: -1 pack_cid: "\0\1"}}
                               next_page_token: "\xfb\xff")",
                            INSTALLED),
       .answer = fmt::format(R"j({{"next_page_token_base64": "+/8=", "packs": [{}, {{
           "pack_cid": "invalid:hex:0001", "pack_scope_id": 0, "state": "UNKNOWN(9)", "title": "",
           "semantic_version": "", "author_dids": [], "verification": "UNKNOWN(-1)",
           "source_url": "", "spdx_license": "", "content_shard": 0, "record_count": 0,
           "evidence_count": 0, "uncompressed_bytes": 0, "manifest_digest_hex": "",
           "created_at_us": 0, "installed_at_us": 0, "error_code": ""}}]}})j",
                             INSTALLED_JSON)},
      {.tool = "pack_list",
       .arguments = R"({"group_id": "g"})",
       .method = "PackService/ListPacks",
       .command = "/memory/pack/read",
       .request = next_operation("pack-list"),
       .answer = R"({"next_page_token_base64": "", "packs": []})"},
  });
}

TEST_F(PackInstallTest, InspectsAFile) {
  const Path file = root.write("birds.pack", "feathers");
  // Three replies show three depths of absence. A full manifest has its core fields lifted up
  // beside the digest, without the description. A manifest lacking core gives null for those
  // fields but an empty list for author_dids. With no manifest at all, the whole member is null.
  expect_exchanges({
      inspection(file, R"(
          manifest {
            core {title: "Birds" description: "hidden" semantic_version: "1.2.3"
                  author_dids: ["z", "a"] spdx_license: "MIT" record_count: 1 citation_count: 2
                  evidence_count: 3}
            manifest_digest: "\xab"}
          pack_cid: "\1\x55\0\3new" total_bytes: 8 verification: PACK_VERIFICATION_STATUS_REJECTED
          errors {code: -4 local_ids: ["\xcd", ""] observed: 5 limit: 6} errors {})",
                 R"({
          "manifest": {"title": "Birds", "semantic_version": "1.2.3", "author_dids": ["z", "a"],
                       "spdx_license": "MIT", "record_count": 1, "citation_count": 2,
                       "evidence_count": 3, "manifest_digest_hex": "ab"},
          "pack_cid": "bafkqaa3omv3q", "total_bytes": 8,
          "verification": "PACK_VERIFICATION_STATUS_REJECTED",
          "errors": [{"code": -4, "local_ids_hex": ["cd", ""], "observed": 5, "limit": 6},
                     {"code": 0, "local_ids_hex": [], "observed": 0, "limit": 0}]})"),
      inspection(file, R"(manifest {manifest_digest: "\xab"} verification: 7)", R"j({
          "manifest": {"title": null, "semantic_version": null, "author_dids": [],
                       "spdx_license": null, "record_count": null, "citation_count": null,
                       "evidence_count": null, "manifest_digest_hex": "ab"},
          "pack_cid": "invalid:hex:", "total_bytes": 0, "verification": "UNKNOWN(7)",
          "errors": []})j"),
      inspection(file, "", R"({"manifest": null, "pack_cid": "invalid:hex:", "total_bytes": 0,
          "verification": "PACK_VERIFICATION_STATUS_UNSPECIFIED", "errors": []})"),
  });
  // Message 0 is the header, so the file's bytes begin at message 1. This looks at the last of the
  // three inspections.
  EXPECT_EQ(node.last_call().request<v1::PackChunk>(1).data(), "feathers");
  EXPECT_THAT(staging.list(), IsEmpty());
}

TEST_F(PackInstallTest, InstallsFromAUrlOrAFile) {
  // 65536 bytes fill one data message exactly, so the four bytes of "tail" have to spill into
  // another.
  const Bytes first_chunk(65536, 'a');
  // The URL goes to the node as given: the capital host, the dot segments and the zero width space
  // all survive. The two sources use different methods and operation id prefixes, yet the same
  // command, signed CID and answer.
  expect_exchanges({
      {.tool = "pack_install",
       .arguments = install_url(R"(https://X/../\u200b)"),
       .method = "PackService/InstallPackFromUrl",
       .command = "/memory/pack/install",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request = R"(url: "https://X/../\u200b" pack_cid: "\1\x55\0\3new" group_id: "g")" +
                  next_operation("pack-install-url"),
       .reply = INSTALLED,
       .answer = INSTALLED_JSON},
      {.tool = "pack_install",
       .arguments = install_file(root.write("birds.pack", first_chunk + "tail")),
       .method = "PackService/InstallPack",
       .command = "/memory/pack/install",
       .signed_cids = {InvocationArg::bytes("pack_cid", new_cid)},
       .request = header_chunk("pack-install", R"(install {
           pack_cid: "\1\x55\0\3new" group_id: "g" max_bytes: 536870912 limit_2: 1073741824
           limit_3: 131072 limit_4: 1000000 limit_5: 4000000 limit_6: 1048576 limit_7: 8388608})"),
       .reply = INSTALLED,
       .answer = INSTALLED_JSON},
  });
  const ReceivedCall upload = node.last_call();
  // One header and two data messages, 65536 + 4 bytes. This must be an ASSERT, since the next
  // lines index messages 1 and 2.
  ASSERT_THAT(upload.requests, SizeIs(3));
  EXPECT_EQ(upload.request<v1::PackChunk>(1).data(), first_chunk);
  EXPECT_EQ(upload.request<v1::PackChunk>(2).data(), "tail");
  EXPECT_THAT(staging.list(), IsEmpty());
}

TEST_F(PackInstallTest, AFailedOrCancelledUploadLeavesNoStagedFile) {
  const Path file = root.write("birds.pack", "feathers");
  // Both tools upload the same file, and each must clean up in both ways of ending early.
  for (const auto& [tool, arguments] : {std::pair("pack_inspect", inspect_file(file)),
                                        std::pair("pack_install", install_file(file))}) {
    SCOPED_TRACE(tool);
    node.fail({StatusCode::PermissionDenied, "no"});
    EXPECT_EQ(error_code(server->call(tool, arguments)), "denied");
    EXPECT_THAT(staging.list(), IsEmpty());

    // Holding the call keeps the upload open, which makes the staged file observable before the
    // cancellation.
    node.hold();
    const int id = server->send_call(tool, json_from(arguments));
    const NodeCall call = node.held_call();
    EXPECT_THAT(staging.list(), SizeIs(1));
    server->cancel(id);
    EXPECT_TRUE(call.wait_until_cancelled());
    // The node may see the cancellation before the server has deleted the file, so this waits
    // instead of checking once.
    EXPECT_TRUE(eventually([&] { return staging.list().empty(); }));
  }
}

TEST_F(PackInstallTest, RefusalsDrawNoOperationId) {
  const std::string bad_url =
      "pack_install: invalid arguments: source.url must be a non-empty HTTPS URL";
  // The file exists but lies in the config directory, so the refusal is about its place and not
  // about a missing file.
  const Path outside = config.write("birds.pack", "");
  const std::string is_outside =
      fmt::format("local file {} is outside every configured allowed root", outside.native());
  expect_refusals({
      {"pack_list", R"({"group_id": "g", "page_token_base64": "AAE"})",
       "pack_list: invalid arguments: page_token_base64: Invalid padding"},
      {"pack_install", install_url("", "b"),
       "pack_cid: invalid arguments: invalid CID: Input too short"},
      {"pack_install", install_url("https://"), bad_url},
      {"pack_install", install_url("http://example"), bad_url},
      {"pack_install", install_url("HTTPS://example"), bad_url},
      {"pack_install", install_url(R"(https://a\u3000b)"), bad_url},
      {"pack_install", install_file(outside), is_outside},
      {"pack_inspect", inspect_file(outside), is_outside},
  });

  // No operation id has been expected so far in this test, so next_operation yields number 0. Had
  // a refused call used one up, the server would send a higher number here and the comparison
  // would fail.
  node.reply(v1::ListPacksResponse());
  server->call("pack_list", R"({"group_id": "g"})");
  EXPECT_THAT(node.last_call().request<v1::ListPacksRequest>(),
              equals_proto(next_operation("pack-list")));
}

}  // namespace
}  // namespace corvenna
