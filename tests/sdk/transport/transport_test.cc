/*
 * Drives Transport through redirects, stale routing, rate limits and outages, with scripted nodes
 * as the servers. The fixture's transport starts out knowing just `seed`; `leader` becomes its
 * target once the seed names it. Queued answers are used up in order, one per attempt or table
 * request, so the fail() and reply() lines spell out the expected path of a call. The returned
 * text, the call counts and the current target then show whether it was taken.
 */
#include "corvenna/v1/routing.pb.h"
#include "tests/sdk/transport/transport_fixture.h"
#include "tests/support/proto_text.h"

namespace corvenna {
namespace {

using testing::StartsWith;

v1::RoutingTable table_with_leader(const std::string& address) {
  return parse_proto<v1::RoutingTable>(
      fmt::format(R"(shards {{ leader_hint: 5 }} nodes {{ node_id: 5 addr: "{}" }})", address));
}

class TransportTest : public TransportFixture {
 protected:
  // The call must start at the seed, where the redirect is queued. A failing ASSERT_EQ leaves just
  // this helper, not the calling test.
  void learn_leader() {
    seed.fail(not_leader(leader));
    leader.reply(goal("led"));
    ASSERT_EQ(call(), "led");
  }

  ScriptedNode leader;
};

TEST_F(TransportTest, FollowsTheLeaderWithTheSameCallAndStaysThere) {
  learn_leader();
  for (const ReceivedCall& received : {seed.last_call(), leader.last_call()}) {
    EXPECT_EQ(received.path, "/corvenna.v1.MemoryService/UpsertGoal");
    EXPECT_EQ(received.invocation, UPSERT_GOAL.invocation);
    EXPECT_THAT(received.request<v1::UpsertGoalRequest>(), equals_proto(R"(goal_id: "ship")"));
  }
  leader.reply(goal("again"));
  EXPECT_EQ(call(), "again");
  EXPECT_EQ(seed.call_count(), 1);
}

TEST_F(TransportTest, ARedirectWithoutAnAddressGoesByTheNodeId) {
  learn_leader();
  // The four attempts go to the leader, the seed, the seed again and the leader, which uses up the
  // standard number. The address for node 2 comes from the redirect in learn_leader(), which also
  // accounts for one of the seed's 3 calls.
  leader.fail(not_leader(seed, 1));
  seed.fail(not_leader("", 9));  // Nobody knows node 9, so the target stays.
  seed.fail(not_leader("", 2));
  leader.reply(goal("found"));
  EXPECT_EQ(call(), "found");
  EXPECT_EQ(seed.call_count(), 3);
}

TEST_F(TransportTest, StaleRoutingFetchesTheTable) {
  seed.fail(routing_stale());
  seed.reply(table_with_leader(leader.address()));
  leader.reply(goal("fresh"));
  EXPECT_EQ(call(), "fresh");
  EXPECT_EQ(seed.last_call().path, "/corvenna.v1.MetaService/GetRouting");
  EXPECT_EQ(seed.last_call().invocation, std::nullopt);
  EXPECT_THAT(seed.last_call().requests, testing::ElementsAre(""));
}

TEST_F(TransportTest, AFailedRefreshDoesNotEndTheCall) {
  seed.fail(routing_stale());
  // This answers the table request, not the goal call. Its redirect is not followed: the retry
  // gets its title from the seed.
  seed.fail(not_leader(leader));
  seed.reply(goal("anyway"));
  EXPECT_EQ(call(), "anyway");
}

TEST_F(TransportTest, ATableReplacesTheLeader) {
  // An empty second value stands for the seed's address, the fallback when the first shard has no
  // leader, the hint is 0, or no node with an address has the hinted id. Of two nodes with the
  // same id the later one counts. That case has to stay last, because another learn_leader() would
  // start at "b:2" instead of the seed.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {R"(shards { leader_hint: 0 } nodes { node_id: 0 addr: "a:1" })", ""},
      {R"(shards { leader_hint: 2 } nodes { node_id: 1 addr: "a:1" })", ""},
      {R"(shards {} shards { leader_hint: 1 } nodes { node_id: 1 addr: "a:1" })", ""},
      {R"(shards { leader_hint: 1 } nodes { node_id: 1 addr: "" })", ""},
      {R"(shards { leader_hint: 1 } nodes { node_id: 1 addr: "a:1" }
          nodes { node_id: 1 addr: "b:2" })",
       "b:2"},
  };
  for (const auto& [table, expected] : cases) {
    learn_leader();
    leader.reply(parse_proto<v1::RoutingTable>(table));
    ASSERT_TRUE(run(transport.refresh_routing()));
    EXPECT_EQ(transport.current_target(), expected.empty() ? seed.address() : expected) << table;
  }
}

TEST_F(TransportTest, ARateLimitIsWaitedForUpToTheCap) {
  constexpr std::chrono::milliseconds CAP{30};
  Transport capped({seed.address()}, {.max_retry_after = CAP});
  seed.fail(rate_limited(0));
  seed.fail(rate_limited(0xFFFF'FFFF));
  seed.reply(goal("at last"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run(fetch_title(capped)), "at last");
  EXPECT_GE(std::chrono::steady_clock::now() - start, CAP);
}

TEST_F(TransportTest, TheLastAttemptOnlyReports) {
  for (int attempt = 1; attempt < 4; ++attempt) seed.fail(rate_limited(0));
  // Three rate limits use up attempts 1 to 3. The fourth attempt's error is the one reported, and
  // its redirect leaves the target alone.
  seed.fail(not_leader(leader));
  EXPECT_THAT(call(), StartsWith("retries exhausted after 4 attempts: status: Unavailable"));
  EXPECT_EQ(transport.current_target(), seed.address());
}

TEST_F(TransportTest, OtherStatusesAreNotRetried) {
  // A retry needs the right code and readable details together: some entries pair valid details
  // with a code they do not belong to, others spoil the details.
  const Status statuses[] = {
      {StatusCode::PermissionDenied, "é 100%", "\xFF", {{"hint", "ask"}}},
      {StatusCode::Unavailable, "bare"},
      {StatusCode::Unavailable, "no detail set", "\x20\x01"},
      {StatusCode::Unavailable, "address not UTF-8", "\x0A\x03\x12\x01\xFF"},
      {StatusCode::Unavailable, "wrong wire type", "\x0A\x02\x10\x01"},
      {StatusCode::Unavailable, "wrong code", routing_stale().details},
      {StatusCode::FailedPrecondition, "wrong code", not_leader(leader).details},
      {StatusCode::Internal, "wrong code", rate_limited(1).details},
      {StatusCode::ResourceExhausted, "Received message larger than max (4194305 vs. 4194304)"},
      {StatusCode::Internal, std::string(20'000, 'x')},
  };
  for (const Status& status : statuses) {
    seed.fail(status);
    EXPECT_EQ(call(), "server error: " + to_string(status));
  }
  EXPECT_EQ(seed.call_count(), std::size(statuses));
}

TEST_F(TransportTest, WithoutAUsableTargetNothingIsTried) {
  Transport none({}, {});
  EXPECT_EQ(run(fetch_title(none)), "no known target address");
  EXPECT_EQ(to_string(run(none.refresh_routing()).error()), "no known target address");
  Transport empty({""}, {});
  EXPECT_EQ(run(fetch_title(empty)), "cannot connect to ");
}

TEST_F(TransportTest, BothFormsOfAnAddressShareAChannel) {
  EXPECT_EQ(*transport.channel_for("node1:7000"), *transport.channel_for("http://node1:7000"));
  EXPECT_NE(*transport.channel_for("node1:7000"), *transport.channel_for("node1:7001"));
}

TEST_F(TransportTest, ADeadLeaderAndADeadSeedAreTriedInTurn) {
  learn_leader();
  leader.stop();
  EXPECT_THAT(call(), fails_with("Unavailable"));
  // The failed call was not passed on to the seed; it only moved the target there for the next
  // call.
  EXPECT_EQ(seed.call_count(), 1);
  seed.reply(goal("from the seed"));
  EXPECT_EQ(call(), "from the seed");

  seed.stop();
  leader.start();
  leader.reply(goal("back"));
  // The target is still the stopped seed. Its failure makes the next call go to the leader, whose
  // address was kept.
  EXPECT_THAT(call(), fails_with("Unavailable"));
  EXPECT_EQ(call(), "back");
}

TEST_F(TransportTest, ALeaderThatAnswersWithAnErrorStaysTheLeader) {
  learn_leader();
  leader.fail({StatusCode::Internal});
  // A running node sent this, so the target stays, although a stopped node yields the same code.
  leader.fail({StatusCode::Unavailable, "", routing_stale().details});
  EXPECT_THAT(call(), fails_with("Internal"));
  EXPECT_THAT(call(), fails_with("Unavailable"));
  EXPECT_EQ(transport.current_target(), leader.address());
}

TEST_F(TransportTest, AnUnusableLeaderFailsOnlyOneCall) {
  seed.fail(not_leader("unix:/run/private.sock"));
  EXPECT_EQ(call(), "cannot connect to unix:/run/private.sock");
  learn_leader();
  EXPECT_EQ(transport.current_target(), leader.address());
}

TEST_F(TransportTest, TheFirstCallAfterAnOutageSucceeds) {
  seed.always_reply(goal("up"));
  for (int outage = 0; outage < 3; ++outage) {
    seed.stop();
    for (int i = 0; i < 5; ++i) EXPECT_THAT(call(), fails_with("Unavailable"));
    seed.start();
    EXPECT_EQ(call(), "up");
  }
}

TEST(RetryPolicyTest, BackoffFillsItsRangeAndStaysInIt) {
  using std::chrono::nanoseconds;
  // The bound in milliseconds is the base times 2^(attempt - 1), at most 2000: attempt 3 gives 50
  // * 4 = 200 and attempt 6 gives 50 * 32 = 1600, while attempt 0 counts as 1. The doubling stops
  // at 2^16, so a base of 1000 ns reaches 65.536 ms, cut to 65. A base just under a millisecond
  // gives 0, and the largest one must not overflow.
  const std::tuple<RetryPolicy, std::uint64_t, std::int64_t> cases[] = {
      {{}, 0, 50},
      {{}, 1, 50},
      {{}, 3, 200},
      {{}, 6, 1600},
      {{}, UINT64_MAX, 2000},
      {{.base_delay = nanoseconds::max()}, 30, 2000},
      {{.base_delay = nanoseconds(1000)}, 30, 65},
      {{.base_delay = nanoseconds(999'999)}, 1, 0},
  };
  for (const auto& [policy, attempt, bound] : cases) {
    std::int64_t longest = 0;
    for (int i = 0; i < 2000; ++i) longest = std::max(longest, policy.backoff(attempt).count());
    EXPECT_LE(longest, bound) << attempt;
    EXPECT_GE(longest, bound * 9 / 10) << attempt;
  }
}

}  // namespace
}  // namespace corvenna
