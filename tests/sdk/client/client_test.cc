/*
 * Drives the client against a fake node and checks what it sends: signed invocations, cited
 * grants, and the uploads and repeats that some failures bring. A test first queues the node's
 * replies and failures in the order in which calls will take them, then runs the client's calls,
 * and then examines the calls that the node recorded. A reply set with always_reply serves once
 * the queue is used up.
 */
#include "sdk/src/client/client.h"

#include <sys/syscall.h>

#include <gmock/gmock.h>

#include "base/file.h"
#include "tests/support/client_fixture.h"
#include "tests/support/failing_syscall.h"
#include "tests/support/proto_text.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

class ClientTest : public ClientFixture {
 protected:
  SdkResult<void> cite(v1::DelegationEnvelope envelope) {
    return client.cite_grant(std::make_shared<Grant>(std::move(envelope)));
  }

  std::vector<std::string> methods_called() const {
    std::vector<std::string> methods;
    // A call's path ends in the method's name after a slash, so its last component is that name.
    for (const auto& call : node.calls()) methods.push_back(Path(call.path).filename());
    return methods;
  }
};

TEST_F(ClientTest, SignsEachCallAnewAndCitesEachGrantOnceInOrder) {
  const auto first = make_delegation(std::nullopt, 1);
  const auto second = make_delegation(std::nullopt, 2);
  // The first grant is cited again at the end; this succeeds but adds no third proof and does not
  // change the order.
  for (const auto& envelope : {first, second, first}) ASSERT_TRUE(cite(envelope));
  node.always_reply(v1::ListGoalsResponse());
  ASSERT_TRUE(run(client.list_goals({})));
  ASSERT_TRUE(run(client.list_goals({})));

  const auto invocation = node.last_call().signed_invocation();
  EXPECT_EQ(invocation.issuer, signer.did());
  EXPECT_EQ(invocation.audience, audience);
  EXPECT_EQ(invocation.subject, CorvennaDid::group(7));
  EXPECT_EQ(invocation.command, "/memory/goal");
  EXPECT_THAT(invocation.arguments, ElementsAre(InvocationArg::text("group_id", "team")));
  EXPECT_THAT(invocation.proofs, ElementsAre(*Cid::read(first.cid()), *Cid::read(second.cid())));
  EXPECT_NE(invocation.nonce, node.calls()[0].signed_invocation().nonce);
}

TEST_F(ClientTest, SignsTheGroupOfARequestThatNamesItsOwn) {
  // An empty message takes no bytes and so parses as any response type, which lets one reply serve
  // three different calls.
  node.always_reply(v1::SearchResponse());
  const auto signed_group = [&](auto call) {
    EXPECT_TRUE(run(std::move(call)));
    return node.last_call().signed_invocation().arguments.at(0).value;
  };
  EXPECT_EQ(
      signed_group(client.get_group_stats(parse_proto<v1::GetGroupStatsRequest>("group_id: 'a'"))),
      "a");
  EXPECT_EQ(signed_group(client.mount_pack(parse_proto<v1::MountPackRequest>("group_id: 'b'"))),
            "b");
  // This request's own group, "c", is not what gets signed: the client's group is.
  EXPECT_EQ(signed_group(client.list_goals(parse_proto<v1::ListGoalsRequest>("group_id: 'c'"))),
            "team");
}

TEST_F(ClientTest, RefusesToCiteWhatIsNotIntact) {
  auto cut_short = make_delegation(std::nullopt);
  // Without its last byte the envelope no longer decodes. The second case leaves the envelope
  // whole and flips one bit of the CID, so it gets past decoding and fails the comparison.
  cut_short.mutable_envelope()->pop_back();
  EXPECT_THAT(to_string(cite(cut_short).error()),
              HasSubstr("invalid request: status: InvalidArgument, message: "
                        "\"grant delegation envelope failed to decode\""));
  auto misnamed = make_delegation(std::nullopt);
  misnamed.mutable_cid()->back() ^= 1;
  EXPECT_EQ(cite(misnamed).error().status()->message,
            "grant delegation CID does not match its envelope");

  // The refused grants must leave no trace in later calls.
  node.reply(v1::ListGoalsResponse());
  ASSERT_TRUE(run(client.list_goals({})));
  EXPECT_THAT(node.last_call().signed_invocation().proofs, SizeIs(0));
}

TEST_F(ClientTest, UploadsMissingDelegationsAndRepeatsWithTheSameInvocation) {
  const auto grant = make_delegation(std::nullopt);
  ASSERT_TRUE(cite(grant));
  // Two kinds of repeat in one call: the rate limit is followed by a plain second attempt, the
  // missing delegations by an upload and a third attempt. The invocation must be the same in all
  // three, while the upload carries none.
  node.fail(rate_limited(0));
  node.fail(missing_delegations());
  node.reply(v1::PutDelegationsResponse());
  node.reply(parse_proto<v1::GenerateResponse>("text: 'hi'"));
  EXPECT_EQ(run(client.generate({})).value().text(), "hi");

  ASSERT_THAT(methods_called(), ElementsAre("Generate", "Generate", "Put", "Generate"));
  const auto calls = node.calls();
  EXPECT_EQ(calls[1].invocation, calls[0].invocation);
  EXPECT_EQ(calls[3].invocation, calls[0].invocation);
  EXPECT_EQ(calls[2].invocation, std::nullopt);
  EXPECT_THAT(calls[2].request<v1::PutDelegationsRequest>().delegations(),
              ElementsAre(equals_proto(grant.DebugString())));
}

TEST_F(ClientTest, UploadsOnlyOnceAndOnlyWhenAsked) {
  node.fail(missing_delegations());
  node.reply(v1::PutDelegationsResponse());
  // The repeated search fails in the same way, and this time the error is returned: there is no
  // second upload. No grant was cited here, yet the first failure still brought one.
  node.fail(missing_delegations());
  EXPECT_EQ(run(client.search({})).error().kind(), SdkError::InvalidRequest);

  node.fail(missing_delegations());
  // This answers the upload, not the call: its error is returned and Feedback is not repeated.
  node.fail({StatusCode::PermissionDenied});
  EXPECT_EQ(run(client.feedback({})).error().kind(), SdkError::Denied);

  // Two failures that come close to the one that asks for delegations, the first with another
  // status code, the second with a message in the singular. Neither may bring an upload.
  node.fail({StatusCode::InvalidArgument, "MissingDelegations"});
  node.fail({StatusCode::FailedPrecondition, "MissingDelegation"});
  EXPECT_FALSE(run(client.generate({})));
  EXPECT_FALSE(run(client.generate({})));
  EXPECT_THAT(methods_called(),
              ElementsAre("Search", "Put", "Search", "Feedback", "Put", "Generate", "Generate"));
}

TEST_F(ClientTest, SendsNothingWhenTheRandomSourceFails) {
  with_failing_syscall(SYS_getrandom, EIO, [&] {
    // Made inside the lambda, so that whatever threads it has start while getrandom already fails.
    Runtime deprived;
    const auto error = wait_for(deprived.start(client.list_goals({}))).error();
    EXPECT_EQ(error.kind(), SdkError::Local);
    EXPECT_EQ(to_string(error), "I/O error: Input/output error (os error 5)");
  });
  EXPECT_EQ(node.call_count(), 0);
}

TEST_F(ClientTest, SendsTheWholeDocumentOnEveryAttempt) {
  const auto header = parse_proto<v1::DocumentHeader>("group_id: 'team' media_class: 1");
  node.always_reply(v1::AddDocumentResponse());
  node.fail(rate_limited(0));
  // The document has 131073 bytes, which go out as chunks of 65536, 65536 and 1 after the header,
  // four messages in all. The attempt that is turned away must carry them as fully as the one that
  // succeeds.
  ASSERT_TRUE(run(client.add_document(header, Bytes(65536, 'a') + Bytes(65536, 'b') + "c")));
  ASSERT_THAT(node.calls(), SizeIs(2));
  for (const ReceivedCall& call : node.calls()) {
    ASSERT_THAT(call.requests, SizeIs(4));
    EXPECT_THAT(call.request<v1::AddDocumentChunk>(0).header(), equals_proto(header.DebugString()));
    EXPECT_EQ(call.request<v1::AddDocumentChunk>(1).data(), Bytes(65536, 'a'));
    EXPECT_EQ(call.request<v1::AddDocumentChunk>(2).data(), Bytes(65536, 'b'));
    EXPECT_EQ(call.request<v1::AddDocumentChunk>(3).data(), "c");
  }

  // An empty document is sent as the header alone, without an empty chunk.
  ASSERT_TRUE(run(client.add_document(header, "")));
  EXPECT_THAT(node.last_call().requests, SizeIs(1));
}

TEST_F(ClientTest, AsksForDelegationsOnlyBeforeASubscriptionIsOpen) {
  node.fail(missing_delegations());
  node.reply(v1::PutDelegationsResponse());
  // The second attempt opens the stream, delivers a message and then ends with the failure that
  // earlier led to an upload. Now it reaches the caller, because messages have already been handed
  // out.
  node.stream({parse_proto<v1::TriggerNotification>("sub_uuid: 'ack'").SerializeAsString()},
              missing_delegations());
  auto stream = run(client.subscribe({})).value();
  // The outer value says that the stream has not ended; the inner one is a message or an error. A
  // stream that ends without an error gives an empty outer value, as below.
  EXPECT_EQ(run(stream.next()).value().value().sub_uuid(), "ack");
  EXPECT_EQ(run(stream.next()).value().error().kind(), SdkError::InvalidRequest);
  EXPECT_THAT(methods_called(), ElementsAre("Subscribe", "Put", "Subscribe"));

  node.stream({});
  EXPECT_FALSE(run(run(client.subscribe({})).value().next()).has_value());
}

}  // namespace
}  // namespace corvenna
