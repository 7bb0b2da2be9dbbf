/*
 * Puts thousands of stalled calls, a thousand subscriptions and a flood of notifications on one
 * server, and checks that its threads stay few and that nothing is lost, mixed up or delivered
 * twice. The two thread tests measure once with a single call or stream open, pile on the rest,
 * and measure again while all are still open. Only then do they let the work finish. Answers to
 * polls are gathered in a Tally that lives for the whole test, since one poll may bring only part
 * of what was sent.
 */
#include <map>
#include <set>

#include <fmt/format.h>

#include "base/hex.h"
#include "corvenna/v1/subscription.pb.h"
#include "tests/system/system_fixture.h"

namespace corvenna {
namespace {

/// gRPC starts and ends a few threads of its own for its timers, whatever the load.
constexpr std::size_t TIMER_THREADS = 3;

/// Adds up the answers to poll_triggers.
struct Tally {
  void add(const Json& result) {
    const Json& polled = result.at("structuredContent");
    dropped += polled.at("dropped").get<std::size_t>();
    for (const Json& notification : polled.at("notifications")) {
      const Bytes uuid = hex_decode(notification.at("sub_uuid").get<std::string>()).value();
      const Bytes element = hex_decode(notification.at("element_uuid").get<std::string>()).value();
      // The same element goes to several subscriptions, so a repeat counts only within one
      // sub_uuid. insert() gives false for an element that is already in that set.
      EXPECT_TRUE(delivered[uuid].insert(element).second) << "twice: " << uuid << " " << element;
    }
  }

  std::map<Bytes, std::set<Bytes>> delivered;
  std::size_t dropped = 0;
};

using LoadTest = SystemFixture;

TEST_F(LoadTest, ThousandsOfStalledCallsTakeNoThreadsAndThenAllComplete) {
  constexpr std::size_t CALLS = 2000;
  node.always_hold();
  std::map<int, std::string> titles{{start_upsert("first"), "first"}};
  std::vector<NodeCall> held{node.held_call()};
  // The first call has reached the node by now, so the baseline includes whatever threads a single
  // call needs.
  const std::size_t threads_for_one = thread_count(server->pid());

  while (titles.size() < CALLS) {
    const std::string title = std::to_string(titles.size());
    titles[start_upsert(title)] = title;
  }
  while (held.size() < CALLS) held.push_back(node.held_call());
  // No held call has been answered yet, so no other response can come ahead of the pong.
  expect_pong();
  EXPECT_LE(thread_count(server->pid()), threads_for_one + TIMER_THREADS);

  for (const NodeCall& stalled : held) echo_goal(stalled);
  while (!titles.empty()) {
    const Json response = server->receive();
    // Answers may come in any order. extract() removes the id, so a second answer to a call, or
    // one to an unknown id, yields an empty handle and fails the next line.
    const auto expected = titles.extract(response.at("id").get<int>());
    ASSERT_TRUE(expected) << response;
    ASSERT_EQ(title_in(response.at("result")), expected.mapped());
  }
  expect_silent_exit();
}

TEST_F(LoadTest, AThousandSubscriptionsTakeNoThreadsAndAllDeliver) {
  constexpr int SUBSCRIPTIONS = 1000;
  std::vector<NodeCall> streams{subscribe(0)};
  const std::size_t threads_for_one = thread_count(server->pid());

  node.always_hold();
  for (int serial = 1; serial < SUBSCRIPTIONS; ++serial) server->send_call("subscribe", watching());
  // Streams are numbered as they reach the node, which need not be the order of sending. Stream 0
  // is already open, so streams[serial] matches its serial.
  for (int serial = 1; serial < SUBSCRIPTIONS; ++serial) {
    notify(streams.emplace_back(node.held_call()), serial);
  }
  for (int serial = 1; serial < SUBSCRIPTIONS; ++serial) {
    ASSERT_EQ(server->receive().at("result").at("isError"), false);
  }
  expect_pong();
  EXPECT_LE(thread_count(server->pid()), threads_for_one + TIMER_THREADS);

  for (int serial = 0; serial < SUBSCRIPTIONS; ++serial) notify(streams[serial], serial, "news");
  Tally tally;
  EXPECT_TRUE(eventually([&] {
    tally.add(server->call("poll_triggers", "{}"));
    return tally.delivered.size() == SUBSCRIPTIONS;
  }));
  expect_silent_exit();
}

TEST_F(LoadTest, EveryNotificationIsDeliveredOnceOrCountedAsDropped) {
  constexpr int LIVE = 3;
  constexpr int ROUNDS = 24;
  constexpr int BURST = 150;
  std::vector<NodeCall> streams;
  // Streams 0 to 2 live through the whole test. Each of the 24 rounds gives up one of the other
  // streams, 3 to 26.
  while (streams.size() < LIVE + ROUNDS)
    streams.push_back(subscribe(static_cast<int>(streams.size())));
  node.always_reply(v1::UnsubscribeResponse());

  Tally tally;
  for (int round = 0; round < ROUNDS; ++round) {
    // One burst does not fill a buffer, so all that is dropped belongs to the live subscriptions.
    const int doomed = LIVE + round;
    // Element numbers never recur between rounds: round 2 sends 300 to 449.
    for (int element = round * BURST; element < (round + 1) * BURST; ++element) {
      for (const int serial : {0, 1, 2, doomed}) {
        notify(streams[serial], serial, std::to_string(element));
      }
    }
    // The first is polled twice at once, the second keeps up, and the third overflows.
    std::set<int> polls;
    const int unsubscribe = server->send_call("unsubscribe", naming_subscription(doomed));
    for (const int serial : {0, 0, 1}) {
      polls.insert(server->send_call("poll_triggers", naming_subscription(serial)));
    }
    // Rounds 7, 15 and 23 add a poll that names no subscription.
    if (round % 8 == 7) polls.insert(server->send_call("poll_triggers", Json::object()));
    // The requests overlap, so their answers are told apart by id. There are three or four polls,
    // plus the unsubscribe, whose answer is not tallied.
    for (std::size_t left = polls.size() + 1; left > 0; --left) {
      const Json response = server->receive();
      ASSERT_EQ(response.at("result").at("isError"), false) << response;
      if (response.at("id") != unsubscribe) tally.add(response.at("result"));
    }
    EXPECT_TRUE(streams[doomed].wait_until_cancelled());
  }

  // Nothing comes after the last of a subscription to push it out.
  const Bytes last = std::to_string(ROUNDS * BURST - 1);
  std::size_t delivered = 0;
  for (int serial = 0; serial < LIVE; ++serial) {
    ASSERT_TRUE(eventually([&] {
      tally.add(call("poll_triggers", naming_subscription(serial)));
      return tally.delivered[sub_uuid(serial)].contains(last);
    }));
    delivered += tally.delivered[sub_uuid(serial)].size();
  }
  EXPECT_GT(tally.dropped, 0);
  // Only the live subscriptions are added up here, 3 * 24 * 150 = 10,800 notifications, though the
  // tally holds elements of the doomed ones too.
  EXPECT_EQ(delivered + tally.dropped, LIVE * ROUNDS * BURST);
}

}  // namespace
}  // namespace corvenna
