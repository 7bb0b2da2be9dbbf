/*
 * Checks, over stdio and over HTTP, that calls whose replies crawl or hang do not delay other
 * calls. Most of the work is done by a PacedNode, which chooses each reply by the number of the
 * call: the first ones are slow and the rest are quick. Each state is tried with 20 and with 200
 * slow calls, on a node made anew. The quick calls must then complete while the slow ones are
 * still open. The last test instead uses held calls of the fixture's own node, to put the quick
 * call on the same connection as the stalled ones.
 */
#include <set>

#include "corvenna/v1/goal.pb.h"
#include "tests/support/raw_node.h"
#include "tests/system/http_mode_fixture.h"

namespace corvenna {
namespace {

constexpr std::size_t QUICK_CALLS = 20;

/// What the node does with the replies of the first calls. They wait for go_on() where they stop,
/// and then either the node ends them or the host cancels them.
struct SlowReplies {
  std::string name;
  std::size_t title_size;
  std::size_t bytes_per_second;
  std::size_t stop_at;
  // Read by the stdio test alone: true leads to go_on() and whole replies, false to a cancellation
  // of each slow call.
  bool node_ends;
};

// The last state needs 1024 / 160 = 6.4 seconds to reach its stop, so it covers replies that are
// still moving, while the first never gets past the head.
const std::vector<SlowReplies> SLOW_STATES = {
    {"the head, then nothing", 1, 0, 0, false},
    {"half of a 64 KiB message", 64 << 10, 0, 32 << 10, true},
    // Where it stops, all but a few bytes have come.
    {"1 MiB at 160 KiB/s", MIB, 160 << 10, MIB, false},
};

Bytes goal_titled_bytes(std::string title) {
  v1::GoalInfo goal;
  goal.set_title(std::move(title));
  return goal.SerializeAsString();
}

/// Answers the first `slow` calls as `state` says, and the others at once with the title "quick".
PacedNode::Plan plan_for(std::size_t call, std::size_t slow, const SlowReplies& state) {
  // Calls count from 0: with `slow` at 20, calls 0 to 19 are slow and call 20 is the first quick
  // one.
  if (call >= slow) return {goal_titled_bytes("quick")};
  return {goal_titled_bytes(std::string(state.title_size, 's')), state.bytes_per_second,
          state.stop_at};
}

class SlowNodeTest : public SystemFixture {
 protected:
  /// Starts the server in front of a node whose first `slow` replies come as `state` says.
  PacedNode& serve(std::size_t slow, const SlowReplies& state) {
    // The lambda copies `slow` and `state` because it is used as calls arrive, after this method
    // has returned. emplace() destroys the node of the previous state first.
    paced.emplace([slow, state](std::size_t call) { return plan_for(call, slow, state); });
    launch({"--endpoint", paced->address()});
    server->initialize();
    return *paced;
  }

  std::optional<PacedNode> paced;
};

TEST_F(SlowNodeTest, RepliesThatComeSlowlyHoldBackNoOtherCallOverStdio) {
  for (const SlowReplies& state : SLOW_STATES) {
    for (const std::size_t slow : {20, 200}) {
      SCOPED_TRACE(fmt::format("{} calls: {}", slow, state.name));
      // This hides the fixture's own `node`, which takes no part here.
      PacedNode& node = serve(slow, state);
      std::set<int> slow_ids;
      while (slow_ids.size() < slow) slow_ids.insert(start_upsert("slow"));
      // The node tells slow from quick by order of arrival alone. A quick call sent before all
      // slow ones are counted could take a slow plan.
      ASSERT_TRUE(eventually([&] { return node.call_count() == slow; }));

      std::set<int> quick_ids;
      while (quick_ids.size() < QUICK_CALLS) quick_ids.insert(start_upsert("quick"));
      while (!quick_ids.empty()) {
        const Json response = server->receive();
        // erase() returns 0 for an id that is not among the quick ones, so an answer to a slow
        // call fails here.
        ASSERT_EQ(quick_ids.erase(response.at("id").get<int>()), 1) << "a slow call came first";
        ASSERT_EQ(title_in(response.at("result")), "quick");
      }
      expect_pong();
      // An exact count: it also shows that no slow reply has finished so far.
      EXPECT_EQ(node.finished_count(), QUICK_CALLS);

      if (state.node_ends) {
        node.go_on();
        while (!slow_ids.empty()) {
          const Json response = server->receive();
          ASSERT_EQ(slow_ids.erase(response.at("id").get<int>()), 1);
          ASSERT_EQ(title_in(response.at("result")).size(), state.title_size);
        }
      } else {
        // No answer is awaited for a cancelled call. The cancellation has to show at the node
        // instead, once for each slow call.
        for (const int id : slow_ids) server->cancel(id);
        EXPECT_TRUE(eventually([&] { return node.cancelled_count() == slow; }));
      }
      expect_silent_exit();
    }
  }
}

class SlowNodeHttpTest : public HttpModeFixture {
 protected:
  PacedNode& serve(std::size_t slow, const SlowReplies& state) {
    paced.emplace([slow, state](std::size_t call) { return plan_for(call, slow, state); });
    serve_http(paced->address());
    return *paced;
  }

  static void expect_pong(HttpAgent& agent) {
    const HttpRequest ping =
        agent.request("POST", R"({"jsonrpc": "2.0", "id": 0, "method": "ping"})");
    EXPECT_EQ(json_from(agent.connection().exchange(ping).event_data()).at("result"),
              Json::object());
  }

  std::optional<PacedNode> paced;
};

TEST_F(SlowNodeHttpTest, RepliesThatComeSlowlyHoldBackNoCallOfAnotherSession) {
  for (const SlowReplies& state : SLOW_STATES) {
    for (const std::size_t slow : {20, 200}) {
      SCOPED_TRACE(fmt::format("{} calls: {}", slow, state.name));
      PacedNode& node = serve(slow, state);
      // All the slow calls belong to this one session. The quick ones below come from sessions of
      // their own, one for each HTTP version.
      HttpAgent waiting = connect(HttpVersion::Http2);
      for (std::size_t call = 0; call < slow; ++call) {
        waiting.start_call("goals_upsert", goal_titled("slow"));
      }
      ASSERT_TRUE(eventually([&] { return node.call_count() == slow; }));

      for (const HttpVersion version : {HttpVersion::Http1, HttpVersion::Http2}) {
        HttpAgent agent = connect(version);
        for (std::size_t call = 0; call < QUICK_CALLS; ++call) {
          ASSERT_EQ(title_in(agent.call("goals_upsert", goal_titled("quick"))), "quick");
        }
        expect_pong(agent);
      }
      // Both versions together make 2 * 20 = 40 quick replies, and a finished slow one would raise
      // the count above that.
      EXPECT_EQ(node.finished_count(), 2 * QUICK_CALLS);
    }
  }
}

TEST_F(SlowNodeHttpTest, CallsThatTheNodeHasNotAnsweredHoldBackNoOtherOfTheirConnection) {
  constexpr std::size_t UNANSWERED = 300;
  // Each hold() stalls one call, so they are all set up before the first is sent. The wait for 300
  // calls below makes sure that they are used up, and call 301, the quick one, gets its answer.
  for (std::size_t call = 0; call < UNANSWERED; ++call) node.hold();
  HttpAgent agent = connect(HttpVersion::Http2);
  for (std::size_t call = 0; call < UNANSWERED; ++call) {
    agent.start_call("goals_upsert", goal_titled("held"));
  }
  ASSERT_TRUE(eventually([&] { return node.call_count() == UNANSWERED; }));
  EXPECT_EQ(title_in(agent.call("goals_upsert", goal_titled("quick"))), "quick");
  expect_pong(agent);
}

}  // namespace
}  // namespace corvenna
