/*
 * Tears down tasks, transports and runtimes in awkward orders and checks that nothing is left
 * running. A doomed call owns a token whose weak counterpart, alive, expires with the coroutine
 * frame, while the node tells whether the remote side saw the cancellation. Two further tests
 * count threads under many stalled calls and make a first call without free descriptors.
 */
#include <sys/resource.h>

#include <array>
#include <filesystem>

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/common_interface_defs.h>
#endif

#include "tests/sdk/transport/transport_fixture.h"
#include "tests/support/raw_node.h"

namespace corvenna {
namespace {

std::ptrdiff_t thread_count() {
  // Linux lists one entry here for each thread of the process; the {} is the end iterator.
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

/// A sanitizer starts its symbolizer, a process of its own behind a new pair of descriptors, when
/// it first has to name a function, as it must to match a suppression. Without descriptors it
/// could not: it would say so on standard error, and match by library names alone.
void start_symbolizer() {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  std::array<char, 256> name{};
  __sanitizer_symbolize_pc(__builtin_return_address(0), "%f", name.data(), name.size());
#endif
}

class LifetimeTest : public TransportFixture {
 protected:
  /// Starts a call that must never return. `alive` expires when its task has been unwound.
  TaskHandle start_doomed_call(Runtime& on, Transport& through) {
    // The token is moved on into the coroutine, whose frame then holds the only strong reference,
    // so alive expires just when the frame is destroyed.
    auto token = std::make_shared<int>();
    alive = token;
    return spawn_on(on.make_strand(), doomed_call(through, std::move(token)));
  }

  static Task<> doomed_call(Transport& through, std::shared_ptr<int> /*token*/) {
    const std::string outcome = co_await fetch_title(through);
    ADD_FAILURE() << "the call returned " << outcome;
  }

  std::weak_ptr<int> alive;
};

TEST_F(LifetimeTest, AnAbortCancelsTheRemoteCallAndKeepsTheLeader) {
  ScriptedNode leader;
  seed.fail(not_leader(leader));
  leader.hold();
  const TaskHandle task = start_doomed_call(runtime, transport);
  const NodeCall held = leader.held_call();
  task.abort();
  EXPECT_TRUE(held.wait_until_cancelled());
  EXPECT_TRUE(eventually([&] { return alive.expired(); }));
  // The seed had named the leader before the abort. Dropping the call must not drop what was
  // learnt.
  EXPECT_EQ(transport.current_target(), leader.address());
}

TEST_F(LifetimeTest, AnAbortEndsTheWaitBetweenAttempts) {
  Transport patient({seed.address()}, {.max_retry_after = std::chrono::hours(1)});
  // 3'600'000 milliseconds are one hour, no more than max_retry_after allows, so the call settles
  // down to wait. The token can expire in time only if the abort cuts that wait short.
  seed.fail(rate_limited(3'600'000));
  const TaskHandle task = start_doomed_call(runtime, patient);
  ASSERT_TRUE(eventually([&] { return seed.call_count() == 1; }));
  task.abort();
  EXPECT_TRUE(eventually([&] { return alive.expired(); }));
}

TEST_F(LifetimeTest, AbortsMayRaceWithAnswers) {
  seed.always_reply(goal("quick"));
  const auto token = std::make_shared<int>();
  // Each task holds a copy of the token in its frame. The count is back to 1 once the 300 frames
  // are gone, and only then may the closure go, since they use its captures.
  const auto call_until_aborted = [&](std::shared_ptr<int>) -> Task<> {
    while (true) {
      const std::string title = co_await fetch_title(transport);
      EXPECT_EQ(title, "quick");
    }
  };
  for (int i = 0; i < 300; ++i) {
    const TaskHandle task = spawn_on(runtime.make_strand(), call_until_aborted(token));
    // Every third round aborts at once; the others first make a call of their own, which gives the
    // task time to get further.
    if (i % 3 != 0) EXPECT_EQ(call(), "quick");
    task.abort();
  }
  EXPECT_TRUE(eventually([&] { return token.use_count() == 1; }));
}

TEST_F(LifetimeTest, TheRuntimeMayGoFirst) {
  std::optional<Runtime> short_lived(std::in_place);
  const auto channel = *transport.channel_for(seed.address());
  seed.respond([](const NodeCall& call) { call.send_head(); });
  auto stream = wait_for(short_lived->start(channel->server_streaming(UPSERT_GOAL, goal(""))));
  seed.hold();
  // The handle is discarded, yet the task runs on: held_call below receives its call.
  start_doomed_call(*short_lived, transport);
  const NodeCall held = seed.held_call();

  short_lived.reset();
  // Checked without waiting, because the destructor of the runtime must have unwound its tasks by
  // the time it returns.
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(held.wait_until_cancelled());
  // The stream was opened on the runtime that is gone, and letting go of it must still cancel its
  // call, the first one the seed received.
  stream->reset();
  EXPECT_TRUE(eventually([&] { return seed.calls().front().cancelled; }));
  seed.reply(goal("on another runtime"));
  EXPECT_EQ(call(), "on another runtime");
}

TEST_F(LifetimeTest, TheTransportMayGoFirst) {
  // Both messages are declared before the runtime because its tasks refer to them, and the first
  // call is still held when the test ends.
  const v1::GoalInfo request;
  v1::GoalInfo response;
  const auto attempt = [&](Channel& to) { return to.unary(UPSERT_GOAL, request, response); };
  Runtime goes_second;
  auto goes_first = std::make_unique<Transport>(std::vector{seed.address()}, QUICK_RETRIES);
  seed.always_hold();
  goes_second.start(goes_first->execute(attempt));
  seed.held_call();
  auto outcome = goes_second.start(goes_first->execute(attempt));
  const NodeCall held = seed.held_call();

  goes_first.reset();
  // The answer sends the call back to the same node, so it must make another attempt when the
  // Transport that began it no longer exists.
  held.finish(not_leader(seed));
  seed.held_call().reply(goal("all the same"));
  ASSERT_TRUE(wait_for(std::move(outcome)));
  EXPECT_EQ(response.title(), "all the same");
}

TEST_F(LifetimeTest, StalledCallsHoldNoThreads) {
  constexpr int CALLS = 2000;
  // One finished call first, so that the threads gRPC starts for itself are already in the count.
  seed.reply(goal("warm"));
  ASSERT_EQ(call(), "warm");
  const auto threads_before = thread_count();

  seed.always_hold();
  std::vector<std::future<std::string>> titles(CALLS);
  for (auto& title : titles) title = runtime.start(fetch_title(transport));
  // The one is the warm-up call.
  ASSERT_TRUE(eventually([&] { return seed.call_count() == 1 + CALLS; }));
  EXPECT_LE(thread_count(), threads_before + 8);  // gRPC's own pools come and go a little.
  for (int i = 0; i < CALLS; ++i) seed.held_call().reply(goal("done"));
  for (auto& title : titles) ASSERT_EQ(wait_for(std::move(title)), "done");
}

using StartDeathTest = AsyncTest;

TEST_F(StartDeathTest, AFirstCallWithoutDescriptorsFailsAndALaterOneWorks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A new process, where gRPC has not started.
  const auto scenario = [&] {
    const RawNode node({Frame::head(), Frame::message(goal("up").SerializeAsString()),
                        Frame::headers({{"grpc-status", "0"}}).last()});
    // Node, transport and symbolizer are set up while descriptors can still be had.
    Transport transport({node.address()}, QUICK_RETRIES);
    start_symbolizer();
    const rlimit few{64, 64};
    ::setrlimit(RLIMIT_NOFILE, &few);
    std::vector<FileDescriptor> hoard;
    // Opens /dev/null until the limit of 64 makes it fail, which leaves no descriptor for the
    // first call.
    while (auto file = FileDescriptor::open("/dev/null", O_RDONLY)) {
      hoard.push_back(*std::move(file));
    }
    // Each failed call gives one descriptor back before the next try. The first answer ends the
    // process with 0; if none comes, the scenario returns and the death test fails. The pattern
    // below also demands an empty standard error.
    for (; !hoard.empty(); hoard.pop_back()) {
      if (run(fetch_title(transport)) == "up") std::_Exit(0);
    }
  };
  EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace corvenna
