/*
 * Covers uploads, which pull their messages from a RequestStream, and subscriptions, which are
 * read through a ResponseStream. Chunks is the source and counts what the channel takes from it,
 * while StreamTest turns what a subscription yields into plain strings. By holding, answering
 * early or stopping, the scripted node brings out back-pressure, cancellation and the order of
 * messages and errors; raw nodes hang up, reset or freeze.
 */
#include <atomic>

#include "tests/sdk/transport/transport_fixture.h"
#include "tests/support/raw_node.h"

namespace corvenna {
namespace {

using When = ScriptedNode::When;

/// Goals of 64 KiB, titled by their number, and then the end or an error.
class Chunks : public RequestStream {
 public:
  explicit Chunks(std::size_t count, std::optional<Status> error = std::nullopt)
      : count_(count), error_(std::move(error)) {}

  // Gives a message, null at the end, or the error once count_ messages are out. The pointer leads
  // to chunk_, which the next call overwrites, so the reader must be done with one message before
  // it asks for another.
  Task<StatusResult<const Message*>> next() override {
    if (taken_ == count_ && error_) co_return std::unexpected(*error_);
    if (taken_ == count_) co_return nullptr;
    chunk_ = goal(std::to_string(taken_++));
    chunk_.set_goal_uuid(Bytes(64 << 10, 'x'));
    // Runs before the chunk is handed over, so a callback that waits holds up the upload.
    if (on_chunk) on_chunk();
    co_return &chunk_;
  }

  std::size_t taken() const { return taken_; }

  std::function<void()> on_chunk;

 private:
  std::size_t count_;
  std::optional<Status> error_;
  // Atomic because a test may read the count while the runtime is still taking chunks.
  std::atomic<std::size_t> taken_ = 0;
  v1::GoalInfo chunk_;
};

class StreamTest : public TransportFixture {
 protected:
  // Refers to both chunks and message, which must outlive the task. The fixture has a single
  // message, overwritten by whichever call finished last.
  Task<StatusResult<void>> upload(Chunks& chunks) {
    return channel->client_streaming(UPSERT_GOAL, chunks, message);
  }

  StatusResult<std::unique_ptr<ResponseStream>> subscribe() {
    return run(channel->server_streaming(UPSERT_GOAL, goal("watch")));
  }

  /// The next title, "end", or the error's text.
  std::string next(ResponseStream& stream) {
    // An error, false at the end, or true with message filled in. The prefix gives errors the same
    // form as those of a unary call.
    const auto more = run(stream.next(message));
    if (!more) return "server error: " + to_string(more.error());
    return *more ? message.title() : "end";
  }

  std::shared_ptr<Channel> channel = *transport.channel_for(seed.address());
  v1::GoalInfo message;
};

TEST_F(StreamTest, AnUploadArrivesWholeAndInOrder) {
  // Zero is a case of its own: an upload without messages is still sent and answered.
  for (const std::size_t count : {0, 1, 100}) {
    Chunks chunks(count);
    seed.reply(goal("stored"));
    ASSERT_TRUE(run(upload(chunks)));
    EXPECT_EQ(message.title(), "stored");
    const ReceivedCall received = seed.last_call();
    EXPECT_EQ(received.invocation, UPSERT_GOAL.invocation);
    ASSERT_EQ(received.requests.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(received.request<v1::GoalInfo>(i).title(), std::to_string(i));
    }
  }
}

TEST_F(StreamTest, AnEarlyAnswerEndsAnEndlessUpload) {
  // In practice this source never runs dry, so the upload can return only if an answer or a lost
  // node stops the pulling. The three uploads share it, and its count simply runs on.
  Chunks chunks(SIZE_MAX);
  seed.fail(missing_delegations(), When::AtOnce);
  EXPECT_EQ(run(upload(chunks)).error().message, missing_delegations().message);
  seed.respond([](const NodeCall& call) { call.reply(goal("known")); }, When::AtOnce);
  EXPECT_TRUE(run(upload(chunks)));
  EXPECT_EQ(message.title(), "known");
  seed.stop();
  EXPECT_EQ(run(upload(chunks)).error().code, StatusCode::Unavailable);
}

TEST_F(StreamTest, AnUploadWaitsForANodeThatDoesNotRead) {
  Chunks chunks(SIZE_MAX);
  seed.hold(When::AtOnce);
  auto outcome = runtime.start(upload(chunks));
  const NodeCall stalled = seed.held_call();
  seed.always_reply(goal("meanwhile"));
  // These calls give the upload time to run on if nothing holds it back, and show that it does not
  // block others to the same node.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(call(), "meanwhile");
  // 250 chunks of 64 KiB are about 16 MB. A source that nobody restrained would be far beyond that
  // by now.
  EXPECT_LT(chunks.taken(), 250);
  stalled.finish({StatusCode::Aborted});
  EXPECT_EQ(wait_for(std::move(outcome)).error().code, StatusCode::Aborted);
}

TEST_F(StreamTest, AFailingSourceCancelsTheUpload) {
  Chunks chunks(3, Status{StatusCode::DataLoss, "bad disk"});
  seed.hold();
  // Without this wait the source could fail before the node had heard of the call, and there would
  // be no call to see cancelled.
  chunks.on_chunk = [&] { ASSERT_TRUE(eventually([&] { return seed.call_count() == 1; })); };
  // The caller gets the error of the source, not the cancellation that it causes.
  EXPECT_EQ(run(upload(chunks)).error().message, "bad disk");
  EXPECT_TRUE(seed.held_call().wait_until_cancelled());
}

TEST_F(StreamTest, AFrozenNodeHoldsUpNeitherAnAbortNorTheEndOfTheRuntime) {
  const RawNode frozen({}, RawNode::Then::Freeze);
  channel = *transport.channel_for(frozen.address());
  // With 32 MiB the request is too large for the buffers on the way to a node that reads nothing,
  // so sending gets stuck halfway.
  const auto request = goal(std::string(32 << 20, 'x'));
  auto alive = std::make_shared<int>();
  const std::weak_ptr<int> task_alive = alive;
  const auto send = [&](std::shared_ptr<int>) -> Task<> {
    std::ignore = co_await channel->unary(UPSERT_GOAL, request, message);
  };

  // Declared after the request, the closure and the weak pointer, and so destroyed before them.
  // Its destructor must return although the node stays frozen.
  Runtime short_lived;
  const TaskHandle task = spawn_on(short_lived.make_strand(), send(std::move(alive)));
  ASSERT_TRUE(eventually([&] { return frozen.call_count() == 1; }));
  task.abort();
  EXPECT_TRUE(eventually([&] { return task_alive.expired(); }));
}

TEST_F(StreamTest, ASubscriptionOpensOnTheHeadAndOutlivesItsTransport) {
  // Only the head is sent, which must be enough: a quiet subscription may have no message for a
  // long time.
  seed.respond([](const NodeCall& call) { call.send_head(); });
  EXPECT_TRUE(subscribe());

  seed.hold();
  auto opening = runtime.start(channel->server_streaming(UPSERT_GOAL, message));
  const NodeCall held = seed.held_call();
  held.send_head();
  const auto stream = wait_for(std::move(opening)).value();
  // From here on the stream has to keep its connection alive by itself.
  channel.reset();
  transport = Transport({}, {});

  held.send(goal("one"));
  EXPECT_EQ(next(*stream), "one");
  held.send(goal(""));
  held.reply(goal("three"));
  // The empty title is a message like the others and must not be taken for the end.
  for (const auto* expected : {"", "three", "end"}) EXPECT_EQ(next(*stream), expected);
}

TEST_F(StreamTest, OnlyAStatusInTheHeadFailsTheOpening) {
  // fail sends the status in place of a head, and the opening fails; stream sends a head first,
  // and the error waits for the first read. Fifty rounds give the two a chance to arrive close
  // together, which must not change the outcome.
  for (int round = 0; round < 50; ++round) {
    seed.fail(not_leader("a:1"));
    ASSERT_EQ(subscribe().error().details, not_leader("a:1").details);
    seed.stream({}, not_leader("a:1"));
    ASSERT_THAT(next(*subscribe().value()), fails_with("Unavailable", "not the leader"));
  }
  // An Ok status in the head is no failure: the stream opens and ends at once.
  seed.fail({StatusCode::Ok});
  EXPECT_EQ(next(*subscribe().value()), "end");
}

TEST_F(StreamTest, AConnectionThatFailsBeforeTheHeadFailsTheOpening) {
  const RawNode hangs_up({}, RawNode::Then::HangUp);
  const RawNode resets({Frame::reset(7)});
  const RawNode gateway({Frame::headers({{":status", "502"}}), Frame::data("<html>").last()});
  seed.stop();
  // Four ways to fail: nobody listens, a hang-up, a reset stream and a gateway's web page. The
  // caller sees the same code for each.
  for (const auto& address :
       {seed.address(), hangs_up.address(), resets.address(), gateway.address()}) {
    channel = *transport.channel_for(address);
    const auto stream = subscribe();
    ASSERT_FALSE(stream);
    EXPECT_EQ(stream.error().code, StatusCode::Unavailable);
  }
}

TEST_F(StreamTest, MessagesComeBeforeTheErrorThatFollowsThem) {
  const Bytes one = goal("one").SerializeAsString();
  // Three subscriptions use these up in order. They end in a status from the node, a message that
  // does not decode, and one that is a single byte over 4 MiB.
  seed.stream({one, one}, {StatusCode::PermissionDenied});
  seed.stream({one, one, "\xFF"});
  seed.stream({one, one, Bytes((4 << 20) + 1, 'x')});
  for (const auto* code : {"PermissionDenied", "Internal", "OutOfRange"}) {
    const auto stream = subscribe().value();
    EXPECT_EQ(next(*stream), "one");
    EXPECT_EQ(next(*stream), "one");
    EXPECT_THAT(next(*stream), fails_with(code));
  }
}

TEST_F(StreamTest, DestroyingAStreamCancelsItsCall) {
  seed.always([](const NodeCall& call) { call.send_head(); });
  // The temporary result is destroyed at the end of this statement, and the stream with it.
  ASSERT_TRUE(subscribe());
  EXPECT_TRUE(eventually([&] { return seed.last_call().cancelled; }));

  auto stream = subscribe().value();
  auto waiting = runtime.start(stream->next(message));
  // A read may still be pending when its stream goes; it must finish as Cancelled and not hang or
  // touch what is gone.
  stream.reset();
  EXPECT_EQ(wait_for(std::move(waiting)).error().code, StatusCode::Cancelled);
  EXPECT_TRUE(eventually([&] { return seed.last_call().cancelled; }));
}

}  // namespace
}  // namespace corvenna
