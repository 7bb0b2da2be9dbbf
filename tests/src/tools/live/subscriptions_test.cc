/*
 * Checks subscriptions, where the server keeps a stream open to the node and buffers its
 * notifications until poll_triggers fetches them. The first message of a stream is its
 * acknowledgement and supplies the sub_uuid that later calls use. Polling empties the buffer,
 * which holds up to 256 notifications per subscription and counts those it drops. The fixture's
 * helpers open, fill and fail streams, and the tests then watch polls, unsubscribes, cancellations
 * and the server's error output.
 */
#include <limits>

#include <fmt/format.h>

#include "base/hex.h"
#include "corvenna/v1/subscription.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using testing::HasSubstr;
using testing::Not;

// Sixteen printable characters, the length a sub_uuid must have. Being printable, they can be
// pasted unescaped into protobuf text.
constexpr const char* FIRST = "ABCDEFGHIJKLMNOP";
constexpr const char* SECOND = "abcdefghijklmnop";
constexpr const char* WATCH = R"({"group_id": "g", "context_text": "cats"})";
constexpr const char* NOTHING = R"({"dropped": 0, "notifications": []})";

// Serves both as an acknowledgement and as an ordinary notification, since the two have the same
// message type.
v1::TriggerNotification notification(const Bytes& sub_uuid, const Bytes& element = "",
                                     float score = 0) {
  v1::TriggerNotification message;
  message.set_sub_uuid(sub_uuid);
  message.set_element_uuid(element);
  message.set_score(score);
  return message;
}

/// The arguments with which poll_triggers and unsubscribe name a subscription.
std::string naming(BytesView sub_uuid) {
  return fmt::format(R"({{"group_id": "g", "sub_uuid": "{}"}})", hex_encode(sub_uuid));
}

class SubscriptionsTest : public ToolFixture {
 protected:
  /// Subscribes, and returns the node's end of the stream after its acknowledgement.
  NodeCall subscribe(const Bytes& sub_uuid, std::string_view arguments = WATCH) {
    // The hold must be in place before the call is sent. The call is sent without waiting for its
    // result, because the result depends on the acknowledgement that this thread sends next.
    node.hold();
    server->send_call("subscribe", json_from(arguments));
    NodeCall stream = node.held_call();
    // The element and score of an acknowledgement must not be delivered. Tests that count
    // notifications after subscribing would notice if they were.
    stream.send(notification(sub_uuid, "ignored", 1));
    expect_answer(server->receive().at("result"),
                  fmt::format(R"({{"sub_uuid": "{}"}})", hex_encode(sub_uuid)));
    return stream;
  }

  /// Fails the stream. Once the server has said so, it has buffered all that was sent before.
  void fail(const NodeCall& stream, BytesView sub_uuid) {
    stream.finish({StatusCode::Internal, "gone"});
    const auto line = fmt::format(
        "corvenna-mcp: subscription {} ended: server error: status: Internal, message: \"gone\"",
        hex_encode(sub_uuid));
    // The messages and the end of a stream arrive in order, so this line proves that the earlier
    // messages were handled. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(eventually([&] { return server->errors().contains(line); }));
  }

  /// A subscription that has got the elements "0", "1", ... and was never polled.
  void fill(const Bytes& sub_uuid, int count) {
    // The subscription stays pollable after its stream has failed, which lets tests examine a
    // buffer that no longer changes.
    const NodeCall stream = subscribe(sub_uuid);
    for (int i = 0; i < count; ++i) stream.send(notification(sub_uuid, std::to_string(i)));
    fail(stream, sub_uuid);
  }

  // Needs an empty buffer, as it waits for a poll that returns exactly one notification. Polls
  // that come too early return none and do no harm.
  void expect_delivery(const NodeCall& stream, const Bytes& sub_uuid) {
    stream.send(notification(sub_uuid));
    EXPECT_TRUE(eventually([&] { return poll(naming(sub_uuid)).at("notifications").size() == 1; }));
  }

  // The sub_uuid goes into the request text as it is, so it must be printable and free of quotes
  // and backslashes.
  void expect_unsubscribe(const Bytes& sub_uuid, std::string reply, std::string answer) {
    expect_exchanges({{.tool = "unsubscribe",
                       .arguments = naming(sub_uuid),
                       .method = "MemoryService/Unsubscribe",
                       .command = "/memory/search",
                       .request = R"(group_id: "g" sub_uuid: ")" + sub_uuid + '"',
                       .reply = std::move(reply),
                       .answer = std::move(answer)}});
  }

  Json poll(std::string_view arguments) {
    return server->call("poll_triggers", arguments).at("structuredContent");
  }
};

TEST_F(SubscriptionsTest, SendsASignedRequest) {
  // The context keeps its surrounding spaces. The threshold -0.25 is exact in binary, so no
  // rounding enters the comparison.
  const auto tuned = subscribe(FIRST, R"({"group_id": "g", "context_text": " cats ",
                                          "threshold": -0.25, "rate_limit": 3})");
  const ReceivedCall call = tuned.received();
  EXPECT_EQ(call.path, "/corvenna.v1.MemoryService/Subscribe");
  EXPECT_THAT(
      call.request<v1::SubscribeRequest>(),
      equals_proto(R"(group_id: "g" context_text: " cats " threshold: -0.25 rate_limit: 3)"));
  EXPECT_EQ(call.signed_invocation().command, "/memory/search");
  // The group is the sole signed argument; the context and the tuning values are not signed.
  EXPECT_THAT(call.signed_invocation().arguments,
              testing::ElementsAre(InvocationArg::text("group_id", "g")));

  EXPECT_THAT(subscribe(SECOND).received().request<v1::SubscribeRequest>(),
              equals_proto(R"(group_id: "g" context_text: "cats")"));
}

TEST_F(SubscriptionsTest, KeepsWhatCameBeforeTheStreamFailed) {
  const NodeCall stream = subscribe(FIRST);
  // The second notification carries a different sub_uuid, ff, yet lands in the buffer of the
  // stream that brought it and keeps its own uuid in the answer.
  stream.send(notification(FIRST, "\xab\x01", 0.1F));
  stream.send(notification("\xff", "", std::numeric_limits<float>::quiet_NaN()));
  fail(stream, FIRST);

  // Capital hex digits find the subscription too, and the answer uses lower case. No group_id is
  // needed for a poll.
  expect_answer(
      server->call("poll_triggers", R"({"sub_uuid": "4142434445464748494A4B4C4D4E4F50"})"),
      R"({"dropped": 0, "notifications": [
          {"sub_uuid": "4142434445464748494a4b4c4d4e4f50", "element_uuid": "ab01",
           "score": 0.10000000149011612},
          {"sub_uuid": "ff", "element_uuid": "", "score": null}]})");
  // The first poll took everything, but the subscription is still known, so this is an empty
  // answer and not a refusal.
  expect_answer(server->call("poll_triggers", naming(FIRST)), NOTHING);
}

TEST_F(SubscriptionsTest, OverflowPollUnsubscribe) {
  // With room for 256, the first subscription loses 300 - 256 = 44 notifications and the second
  // 266 - 256 = 10.
  fill(FIRST, 300);
  fill(SECOND, 266);

  const Json polled = poll(naming(FIRST));
  EXPECT_EQ(polled.at("dropped"), 44);
  ASSERT_EQ(polled.at("notifications").size(), 256);
  for (int i = 0; i < 256; ++i) {
    // The oldest ones are dropped, so what remains runs from element "44" to "299" in order.
    EXPECT_EQ(polled["notifications"][i].at("element_uuid"), hex_encode(std::to_string(44 + i)));
  }

  // The poll has already reported the 44 and reset the count, hence 0 here. The second
  // subscription was not polled, so its 10 are reported now. Its local buffer goes even though the
  // node says nothing was removed, which is why the repeated call finds none and gives null.
  expect_unsubscribe(FIRST, "removed: true", R"({"buffered_dropped": 0, "removed": true})");
  expect_unsubscribe(SECOND, "", R"({"buffered_dropped": 10, "removed": false})");
  expect_unsubscribe(SECOND, "removed: true", R"({"buffered_dropped": null, "removed": true})");
  expect_answer(server->call("poll_triggers", "{}"), NOTHING);
}

TEST_F(SubscriptionsTest, PollsAllSubscriptionsAtOnce) {
  // One dropped from the first and two from the second add up to 3, and two full buffers give 512.
  fill(FIRST, 257);
  fill(SECOND, 258);

  const Json polled = poll("{}");
  EXPECT_EQ(polled.at("dropped"), 3);
  EXPECT_EQ(polled.at("notifications").size(), 512);
  expect_answer(server->call("poll_triggers", "{}"), NOTHING);
}

TEST_F(SubscriptionsTest, OnlyASuccessfulUnsubscribeEndsTheStream) {
  const NodeCall stream = subscribe(FIRST);
  // The node's refusal must leave the local side untouched: the stream stays open and still
  // delivers.
  node.fail({StatusCode::PermissionDenied});
  EXPECT_EQ(server->call("unsubscribe", naming(FIRST)).at("structuredContent").at("code"),
            "denied");
  expect_delivery(stream, FIRST);

  expect_unsubscribe(FIRST, "removed: true", R"({"buffered_dropped": 0, "removed": true})");
  EXPECT_TRUE(stream.wait_until_cancelled());
  // An end that the client asked for is not reported as a failure of the stream.
  EXPECT_THAT(server->errors(), Not(HasSubstr(" ended: ")));
}

TEST_F(SubscriptionsTest, EndsTheStreamOfAReplacedSubscription) {
  // The node acknowledges both calls with the same sub_uuid, so the second takes the place of the
  // first, whose stream would otherwise stay open.
  const NodeCall replaced = subscribe(FIRST);
  const NodeCall current = subscribe(FIRST);
  EXPECT_TRUE(replaced.wait_until_cancelled());
  expect_delivery(current, FIRST);
}

TEST_F(SubscriptionsTest, FailsWithoutAGoodAcknowledgement) {
  // A stream that ends without error before its acknowledgement is still a failure, while a
  // failing status keeps its own error code.
  node.stream({});
  expect_error(server->call("subscribe", WATCH), "server",
               "subscription stream closed before its registration ack");

  node.stream({}, {StatusCode::PermissionDenied});
  EXPECT_EQ(server->call("subscribe", WATCH).at("structuredContent").at("code"), "denied");

  node.hold();
  server->send_call("subscribe", json_from(WATCH));
  const NodeCall stream = node.held_call();
  // The stream is still open when its first message proves bad, so the server has to cancel it as
  // well as report the error.
  stream.send(notification(Bytes(15, 'x')));
  expect_error(server->receive().at("result"), "server",
               "registration ack sub_uuid must be 16 bytes, got 15");
  EXPECT_TRUE(stream.wait_until_cancelled());
}

TEST_F(SubscriptionsTest, CancellingBeforeTheAcknowledgementEndsTheStream) {
  node.hold();
  const int id = server->send_call("subscribe", json_from(WATCH));
  const NodeCall stream = node.held_call();
  // The head opens the response but is no acknowledgement, so the subscribe call is still pending.
  stream.send_head();
  // A whole call on the same connection, by the end of which the head has come.
  expect_unsubscribe(SECOND, "", R"({"buffered_dropped": null, "removed": false})");

  // The stream has begun but has no sub_uuid yet, so it could not be ended through unsubscribe.
  server->cancel(id);
  EXPECT_TRUE(stream.wait_until_cancelled());
}

TEST_F(SubscriptionsTest, Refusals) {
  // An empty sub_uuid is not taken as an omitted one, which would poll all subscriptions. The
  // message for an unknown uuid repeats it in the caller's own spelling.
  expect_refusals({
      {"poll_triggers", R"({"sub_uuid": ""})", "sub_uuid must be 16 bytes, got 0"},
      {"poll_triggers", R"({"sub_uuid": "4142434445464748494A4b4c4d4e4f50"})",
       "unknown sub_uuid 4142434445464748494A4b4c4d4e4f50"},
      {"unsubscribe", R"({"group_id": "g", "sub_uuid": "abc"})",
       "sub_uuid is not hex: Odd number of digits"},
  });
}

}  // namespace
}  // namespace corvenna
