/*
 * Tests proving possession of a text and pushing delegations against a node whose replies are set
 * by the test. Replies are queued before the server is called, and a test then looks at the tool's
 * answer, at the calls the node received and at the files in the delegations directory. Stored
 * delegations outlive the call that brought them: later signed calls cite them as proofs, a push
 * without arguments uploads them, and a restarted server still finds them. The tests therefore
 * often push first, restart, and compare what is cited or sent before and after.
 */
#include <fmt/format.h>

#include "base/base64.h"
#include "base/hex.h"
#include "corvenna/v1/goal.pb.h"
#include "corvenna/v1/possession.pb.h"
#include "tests/support/system_reason.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// From b3sum, for the text "hello", a challenge of 32 times "n" and the fixture's identity.
constexpr auto CONTENT_ID = "409e37fdf298f2f4e2fd4621c4944f7d4fab40cb1ab449942ad493033daea936";
// Equals the first eight bytes of CONTENT_ID read as a big-endian number, 0x409e37fdf298f2f4, so
// the two constants have to change together.
constexpr auto CONTENT_ACL_ID = 4656220628584035060U;
constexpr auto PROOF = "e72788caa05e6992fea690fe85ae467e50063fe7c8d8ad5d7118a13668191030";

// The base64 decodes to "hello", a space, a carriage return and a line feed. CONTENT_ID is the
// hash for "hello" alone, so the trailing white space of a text must be dropped before hashing.
constexpr auto PROVE_HELLO =
    R"({"group_id": "g", "media_class": "text", "source_base64": "aGVsbG8gDQo="})";

// Queued replies are used up in order, so a possession test calls challenge() before grant(), and
// both before the tool.
class DelegationToolsTest : public ToolFixture {
 protected:
  // Writes delegations as objects with named fields. Other tests pass the same two fields as
  // arrays with the CID first, so both forms are exercised.
  static std::string as_arguments(const std::vector<v1::DelegationEnvelope>& delegations) {
    const auto element = [](const v1::DelegationEnvelope& delegation) {
      return json_object({{"cid_hex", hex_encode(delegation.cid())},
                          {"envelope_base64", base64_encode(delegation.envelope())}});
    };
    return to_compact_json(json_object({{"delegations", json_array(delegations, element)}}));
  }

  // The blank reply makes stored_cids empty, which leaves the size of the list as the one variable
  // part of the answer. The doubled braces are fmt's escape for literal ones.
  void push(const std::vector<v1::DelegationEnvelope>& delegations) {
    node.reply(v1::PutDelegationsResponse());
    expect_answer(server->call("push_delegations", as_arguments(delegations)),
                  fmt::format(R"({{"pushed": {}, "stored_cids": []}})", delegations.size()));
  }

  /// The CIDs that a call for the group "g" cites.
  std::vector<Bytes> cited() {
    // The proofs are kept in the order in which they were sent, so a caller can check the order as
    // well as the set.
    node.reply(v1::ListGoalsResponse());
    server->call("goals_list", R"({"group_id": "g"})");
    std::vector<Bytes> cids;
    for (const Cid& cid : node.last_call().signed_invocation().proofs) cids.push_back(cid.bytes());
    return cids;
  }

  void challenge(std::size_t nonce_length) {
    v1::PossessionChallenge reply;
    reply.set_nonce(Bytes(nonce_length, 'n'));
    node.reply(reply);
  }

  // A default delegation is accepted too: its empty CID is how a test makes storing the grant
  // fail.
  void grant(const v1::DelegationEnvelope& delegation) {
    v1::PossessionGrant reply;
    *reply.add_delegations() = delegation;
    node.reply(reply);
  }

  // The file names are CIDs in lowercase hex, so this shows which delegations reached the disk but
  // nothing about their contents.
  std::vector<std::string> stored() const { return config.list(directory); }

  const Path directory = "profiles/default/delegations";
};

TEST_F(DelegationToolsTest, ProvesPossessionAndStoresTheGrant) {
  const auto delegation = make_delegation(CorvennaDid::content(CONTENT_ACL_ID));
  challenge(32);
  grant(delegation);
  expect_answer(server->call("prove_possession", PROVE_HELLO),
                fmt::format(R"({{"content_acl_id": {0}, "content_did": "did:corvenna:content:{0}",
                                 "content_id": "{1}", "grants_stored": 1}})",
                            CONTENT_ACL_ID, CONTENT_ID));

  const auto calls = node.calls();
  // Has to stop the test on a mismatch, because the lines below index both calls.
  ASSERT_THAT(calls, SizeIs(2));
  EXPECT_EQ(calls[0].path, "/corvenna.v1.MemoryService/BeginPossessionProof");
  EXPECT_EQ(hex_encode(calls[0].request<v1::PossessionChallengeRequest>().content_id()),
            CONTENT_ID);
  EXPECT_EQ(calls[1].path, "/corvenna.v1.MemoryService/CompletePossessionProof");
  EXPECT_EQ(calls[1].signed_invocation().command, "/memory/possess");
  const auto proof = calls[1].request<v1::PossessionProof>();
  EXPECT_EQ(hex_encode(proof.content_id()), CONTENT_ID);
  EXPECT_EQ(proof.nonce(), Bytes(32, 'n'));
  EXPECT_EQ(hex_encode(proof.proof()), PROOF);
  // The file name is the hex CID, while the content is the raw envelope rather than its base64
  // form.
  EXPECT_EQ(read_file(config / directory / hex_encode(delegation.cid())), delegation.envelope());
}

TEST_F(DelegationToolsTest, ReportsABadChallengeAndAGrantThatCannotBeStored) {
  // One byte short of the required 32, so the tool has to give up before sending a proof; the call
  // count of 1 confirms it.
  challenge(31);
  expect_error(server->call("prove_possession", PROVE_HELLO), "server",
               R"(server error: status: Internal, message: "possession challenge nonce is not )"
               R"(32 bytes", details: b"", metadata: {})");
  EXPECT_EQ(node.call_count(), 1);

  // An empty CID names the directory itself, which the system refuses for a reason of its choosing.
  challenge(32);
  grant({});
  const Json refused = server->call("prove_possession", PROVE_HELLO);
  // The end of the message varies by system. It is matched loosely first, then passed back to
  // expect_error as the exact text to expect along with the code.
  const std::string message = refused.at("structuredContent").value("message", "");
  EXPECT_THAT(message,
              with_system_reason("possession succeeded but persisting the grant failed: "));
  expect_error(refused, "server", message);
  EXPECT_THAT(stored(), IsEmpty());
}

TEST_F(DelegationToolsTest, Refusals) {
  // Some rows hold two mistakes and so fix the order of the checks: media_class before the missing
  // body, and cid_hex before envelope_base64. Empty strings for both source_base64 and file_path
  // count as giving both.
  expect_refusals({
      {"prove_possession", R"({"group_id": "g", "media_class": "Text\n"})",
       R"(unknown media_class "Text\n"; expected one of text|json|message|binary)"},
      {"prove_possession", R"({"group_id": "g", "media_class": "json"})",
       "provide the base64 body or a file_path"},
      {"prove_possession",
       R"({"group_id": "g", "media_class": "json", "source_base64": "", "file_path": ""})",
       "provide exactly one of the base64 body or file_path, not both"},
      {"prove_possession", R"({"group_id": "g", "media_class": "json", "source_base64": "Zg"})",
       "invalid base64: Invalid padding"},
      {"push_delegations", R"({"delegations": [["zz", "!"]]})",
       "push_delegations: invalid arguments: cid_hex: Invalid character 'z' at position 0"},
      {"push_delegations", R"({"delegations": [["AB", ""], ["cd", "!"], ["ef", ""]]})",
       "push_delegations: invalid arguments: envelope_base64: Invalid symbol 33, offset 0."},
  });
  // Delegations ahead of the bad one stay stored although the call is refused: "AB" is kept under
  // its lowercase name, "cd" fails to decode, and "ef" is not reached.
  EXPECT_THAT(stored(), ElementsAre("ab"));
}

TEST_F(DelegationToolsTest, KeepsWhatTheNodeRefusedAndPushesItAgainAfterARestart) {
  // The delegations must be kept even though the node refuses the upload, or the second push would
  // have nothing to send.
  node.fail({StatusCode::PermissionDenied, "no"});
  const Json refused =
      server->call("push_delegations", R"({"delegations": [["02", "Yg=="], ["01", "YQ=="]]})");
  EXPECT_EQ(refused.at("structuredContent").at("code"), "denied");

  restart();
  // An empty CID in the reply is reported as an empty string, not left out.
  node.reply(parse_proto<v1::PutDelegationsResponse>(R"(stored_cids: "\xAB" stored_cids: "")"));
  expect_answer(server->call("push_delegations", "{}"),
                R"({"pushed": 2, "stored_cids": ["ab", ""]})");
  EXPECT_EQ(node.last_call().path, "/corvenna.v1.DelegationService/Put");
  // They were given as 02 then 01 but are sent in CID order. The envelopes are the decoded bytes,
  // "YQ==" being "a" and "Yg==" being "b".
  EXPECT_THAT(node.last_call().request<v1::PutDelegationsRequest>(),
              equals_proto(R"(delegations {cid: "\1" envelope: "a"}
                              delegations {cid: "\2" envelope: "b"})"));
}

TEST_F(DelegationToolsTest, CitesTheSubjectsDelegationsInTheOrderOfTheirCids) {
  // These two have a subject other than the group "g" and must not be cited.
  std::vector delegations = {make_delegation(CorvennaDid::group_named("other")),
                             make_delegation(CorvennaDid::content(1))};
  std::vector<Bytes> expected;
  for (int serial = 0; serial < 4; ++serial) {
    // Four serials times two subjects, none and the group "g", make eight delegations that must be
    // cited. The CID is copied into expected, so growth of the other vector cannot affect it.
    for (const auto& subject : {std::optional<CorvennaDid>(), {CorvennaDid::group_named("g")}}) {
      expected.push_back(delegations.emplace_back(make_delegation(subject, serial)).cid());
    }
  }
  std::ranges::sort(expected);

  push(delegations);
  EXPECT_EQ(cited(), expected);
  restart();
  EXPECT_EQ(cited(), expected);
  // The two delegations for other subjects are left out silently, since they are valid and merely
  // do not apply.
  EXPECT_THAT(server->errors(), Not(HasSubstr("skipping")));
}

TEST_F(DelegationToolsTest, WarnsOfBrokenDelegationsOnEveryCall) {
  // File 01 holds a sound envelope under a name that is not its CID, and 02 cannot be decoded.
  // File 03 is also misnamed but concerns another group, so it is passed over without a warning.
  config.write(directory / "01", make_delegation(CorvennaDid::group_named("g")).envelope());
  config.write(directory / "02", "junk");
  config.write(directory / "03", make_delegation(CorvennaDid::group_named("other")).envelope());
  restart();

  // Taken after the restart so that output from starting up is not counted. The two calls must
  // then add the same pair of warnings twice.
  const std::string before = server->errors();
  EXPECT_THAT(cited(), IsEmpty());
  EXPECT_THAT(cited(), IsEmpty());
  const std::string warnings =
      "corvenna-mcp: skipping invalid stored delegation: invalid request: status: InvalidArgument, "
      "message: \"grant delegation CID does not match its envelope\", details: b\"\", "
      "metadata: {}\n"
      "corvenna-mcp: skipping undecodable stored delegation\n";
  EXPECT_EQ(server->errors(), before + warnings + warnings);
}

TEST_F(DelegationToolsTest, JunkIsUploadedButNeverReplacesAGoodGrant) {
  // Without a subject the delegation is cited for the group "g" too, which lets cited() find it.
  const auto good = make_delegation(std::nullopt);
  auto junk = good;
  junk.set_envelope("junk");

  // Both share one CID. The first push puts junk in place before the good envelope arrives, and
  // the last offers it again afterwards: the node must receive it, but the file must keep the good
  // envelope.
  push({junk});
  push({good});
  push({junk});
  EXPECT_EQ(node.last_call().request<v1::PutDelegationsRequest>().delegations(0).envelope(),
            "junk");
  EXPECT_THAT(cited(), ElementsAre(good.cid()));
  EXPECT_EQ(read_file(config / directory / hex_encode(good.cid())), good.envelope());
}

}  // namespace
}  // namespace corvenna
