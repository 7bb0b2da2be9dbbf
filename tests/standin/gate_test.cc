/*
 * Checks what the node demands before it serves a call. `sign` turns a `Claim` into a signed
 * invocation and `send` puts it on the wire beside a request that may disagree with it, so a test
 * can vary one part and leave the rest right. Later tests cover what the node must be given first:
 * delegations cited as proofs, answers to possession challenges, and grants for content.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/empty.pb.h>

#include "sdk/src/delegations/missing.h"
#include "sdk/src/possession/possession.h"
#include "sdk/src/possession/proof.h"
#include "sdk/src/ucan/commands.h"
#include "tests/standin/standin_fixture.h"

namespace corvenna {
namespace {

using enum StatusCode;
using google::protobuf::Empty;
using testing::HasSubstr;

class GateTest : public StandinFixture {
 protected:
  /// What an invocation says; as it stands, all is right for ListGoals.
  struct Claim {
    // Left empty, `sign` fills in the audience that the node announced.
    std::optional<CorvennaDid> audience;
    CorvennaDid subject = CorvennaDid::group_named("team");
    std::string_view command = "/memory/goal";
    InvocationArgs arguments = {group_arg("team")};
    std::vector<Cid> proofs;
  };

  Bytes sign(const Claim& claim) {
    return ucan::sign_invocation_with_args(signer, claim.audience.value_or(audience), claim.subject,
                                           claim.command, claim.arguments, claim.proofs, {});
  }

  /// Makes one call with exactly this header.
  Status send(Rpc rpc, const std::optional<Bytes>& invocation, const Message& request) {
    // `Empty` can parse the reply of whichever method is called, since protobuf accepts fields it
    // does not know; the tests need just the status.
    Empty response;
    const auto channel = transport.channel_for(address).value();
    const auto outcome = run(channel->unary({rpc, invocation}, request, response));
    return outcome ? Status{Ok} : outcome.error();
  }

  Status list_goals(const std::optional<Bytes>& invocation) {
    return send({"MemoryService", "ListGoals"}, invocation,
                parse_proto<v1::ListGoalsRequest>(R"(group_id: "team")"));
  }

  void add_document(const Bytes& content) {
    auto header = parse_proto<v1::DocumentHeader>(R"(group_id: "team" media_class: 4)");
    header.set_uploader_did(client.issuer_did());
    ASSERT_EQ(code_of(client.add_document(header, content)), Ok);
  }
};

TEST_F(GateTest, RefusesAnInvocationThatIsWrongInAnyOneWay) {
  // The unchanged claim must pass first; otherwise the refusals below could come from a fault they
  // all share.
  ASSERT_EQ(list_goals(sign({})).code, Ok);

  Bytes forged = sign({});
  // Flipping one bit here leaves the invocation readable, so it must fail on its signature and not
  // as junk.
  forged[10] ^= 1;
  const CorvennaDid other = CorvennaDid::group_named("other");
  // The last row changes subject and argument together: they agree with each other, but the
  // request still names `team`, which is not the group that was signed.
  const struct {
    std::optional<Bytes> invocation;
    StatusCode code;
    const char* reason;
  } cases[] = {
      {std::nullopt, Unauthenticated, "no readable invocation"},
      {"junk", Unauthenticated, "no readable invocation"},
      {forged, Unauthenticated, "signature"},
      {sign({.audience = signer.did()}), PermissionDenied, "audience"},
      {sign({.command = "/memory/search"}), PermissionDenied, "command"},
      {sign({.subject = other}), PermissionDenied, "subject"},
      {sign({.subject = CorvennaDid::content(7)}), PermissionDenied, "subject"},
      {sign({.arguments = {}}), PermissionDenied, "no group_id"},
      {sign({.subject = other, .arguments = {group_arg("other")}}), PermissionDenied, "signed"},
  };
  for (const auto& [invocation, code, reason] : cases) {
    const Status status = list_goals(invocation);
    EXPECT_EQ(status.code, code) << reason;
    EXPECT_THAT(status.message, HasSubstr(reason));
  }
}

TEST_F(GateTest, HoldsARequestToTheGroupAndPacksThatWereSigned) {
  // The client acts for `team`, so naming a second group `x` beside it is enough to have the whole
  // search refused.
  EXPECT_EQ(code_of(client.search(parse_proto<v1::SearchRequest>(R"(group_ids: ["team", "x"])"))),
            PermissionDenied);

  // One invocation serves all three installs and just the header differs, so the final `Ok` shows
  // that the earlier refusals were due to the pack or the group and not to the invocation.
  const Bytes invocation =
      sign({.command = "/memory/pack/install",
            .arguments = {group_arg("team"), InvocationArg::bytes("pack_cid", "a")}});
  const auto install = [&](std::string_view header) {
    const auto text = fmt::format("last: true header {{ install {{ {} }} }}", header);
    return send({"PackService", "InstallPack"}, invocation, parse_proto<v1::PackChunk>(text)).code;
  };
  EXPECT_EQ(install(R"(group_id: "team" pack_cid: "b")"), PermissionDenied);
  EXPECT_EQ(install(R"(group_id: "other" pack_cid: "a")"), PermissionDenied);
  EXPECT_EQ(install(R"(group_id: "team" pack_cid: "a")"), Ok);
}

TEST_F(GateTest, GuardsAndAnswersEveryMethodOfTheProtocol) {
  const auto& pool = *google::protobuf::DescriptorPool::generated_pool();
  for (const std::string service :
       {"MemoryService", "QueryService", "PackService", "AdminService", "AdminInspectService"}) {
    const auto& descriptor = *pool.FindServiceByName("corvenna.v1." + service);
    for (int index = 0; index < descriptor.method_count(); ++index) {
      const Rpc rpc{service, descriptor.method(index)->name()};
      SCOPED_TRACE(rpc.method);
      EXPECT_EQ(send(rpc, std::nullopt, Empty()).code, Unauthenticated);
      // `send` makes a unary call, so methods with a streamed reply are tested just for the
      // refusal above.
      if (descriptor.method(index)->server_streaming()) continue;

      // Signed so that a request with every field left out reaches its handler.
      const Bytes invocation = sign({
          .subject = CorvennaDid::group_named(""),
          .command = ucan::command_for_rpc(rpc.method).value(),
          .arguments = {group_arg(""), InvocationArg::bytes("pack_cid", ""),
                        InvocationArg::bytes("base_pack_cid", ""),
                        InvocationArg::bytes("target_pack_cid", "")},
      });
      // Each of these codes means that the gate let the call through, whatever the handler made of
      // the request. An `Empty` message serializes to no bytes, which reads as a request with
      // every field at its default, matching the blank group and cids that were signed.
      EXPECT_THAT(send(rpc, invocation, Empty()).code,
                  testing::AnyOf(Ok, InvalidArgument, NotFound, FailedPrecondition, Unimplemented));
    }
  }
  EXPECT_TRUE(run(transport.refresh_routing()));
  EXPECT_EQ(transport.current_target(), address);
}

TEST_F(GateTest, AsksForDelegationsUntilItHasSeenThemUnderTheirOwnCids) {
  const auto delegation = make_delegation(std::nullopt);
  const Bytes invocation = sign({.proofs = {Cid::read(delegation.cid()).value()}});

  // This is another delegation's content under the first one's cid. Had the node stored it, the
  // call below would no longer report the delegation as missing.
  auto mislabelled = make_delegation(std::nullopt, 1);
  mislabelled.set_cid(delegation.cid());
  EXPECT_EQ(code_of(client.put_delegations({mislabelled})), InvalidArgument);
  EXPECT_TRUE(delegations::is_missing_delegations(list_goals(invocation)));

  EXPECT_EQ(code_of(client.put_delegations({delegation})), Ok);
  EXPECT_EQ(list_goals(invocation).code, Ok);
}

TEST_F(GateTest, AChallengeTakesOneAnswerAndOnlyTheRightOne) {
  add_document("secret");
  const auto content = canonical::derive(MediaClass::Binary, "secret");
  v1::PossessionChallengeRequest request;
  request.set_content_id(Bytes(as_bytes(content.content_id)));
  const Bytes nonce = run(client.begin_possession_proof(request)).value().nonce();

  const auto answer = [&](const ByteArray<32>& key) {
    v1::PossessionProof proof;
    proof.set_content_id(request.content_id());
    proof.set_nonce(nonce);
    proof.set_proof(Bytes(as_bytes(possession::compute_proof(
        key, to_byte_array<32>(nonce).value(), client.issuer_did(), content.content_id))));
    return code_of(client.complete_possession_proof(proof));
  };
  // The wrong key goes first because a failed answer also uses up the challenge: the right key,
  // with the same nonce, then comes too late.
  EXPECT_EQ(answer(content.content_id), PermissionDenied);
  EXPECT_EQ(answer(content.possession_key), FailedPrecondition);
}

TEST_F(GateTest, ContentIsOpenOnlyToTheHolderOfThisNodesGrant) {
  add_document("secret");
  const auto outcome =
      run(possession::prove_possession(client, MediaClass::Binary, "secret")).value();
  const auto subject = CorvennaDid::content(outcome.content_acl_id);

  const auto query = [&](const CorvennaSigner& issuer, const v1::DelegationEnvelope& grant) {
    CorvennaClient reader(transport, issuer, audience, subject, "team");
    EXPECT_TRUE(reader.cite_grant(std::make_shared<Grant>(grant)));
    // As a profile does that has kept a grant from an earlier stand-in.
    EXPECT_TRUE(reader.cite_grant(std::make_shared<Grant>(make_delegation(subject, 1))));
    return code_of(reader.execute_cypher({}));
  };
  // `Unimplemented` is the success case here: the call passed the gate and ended at a query the
  // node does not run. The same signer is refused with a delegation made by the test, and the
  // node's own grant is refused when another signer presents it.
  EXPECT_EQ(query(signer, outcome.grants.at(0)), Unimplemented);
  EXPECT_EQ(query(signer, make_delegation(subject)), PermissionDenied);
  EXPECT_EQ(query(test_signer(2), outcome.grants.at(0)), PermissionDenied);
}

}  // namespace
}  // namespace corvenna
