#include <atomic>
#include <map>
#include <set>

#include "tests/support/raw_node.h"
#include "tests/system/system_fixture.h"

namespace corvenna {
namespace {

constexpr std::size_t IN_FLIGHT = 64;

class NodeFaultTest : public SystemFixture {
 protected:
  void fill_window() {
    while (titles.size() < IN_FLIGHT) {
      const std::string title = std::to_string(++started);
      titles[start_upsert(title)] = title;
    }
  }

  /// Takes the next answer, which must be the first to its call, and returns whether it is good.
  bool take_answer() {
    const Json response = server->receive();
    const int id = response.at("id").get<int>();
    const std::string title = title_in(response.at("result"));
    EXPECT_THAT(title, testing::AnyOf(titles.at(id), "error"));
    titles.erase(id);
    return title != "error";
  }

  /// Keeps the window full until several windows of calls in a row have succeeded.
  void run_until_steady() {
    constexpr int ENOUGH_FAILURES = 20'000;
    int failures = 0;
    for (std::size_t in_a_row = 0; in_a_row < 3 * IN_FLIGHT;) {
      fill_window();
      in_a_row = take_answer() ? in_a_row + 1 : 0;
      if (in_a_row == 0) ASSERT_LT(++failures, ENOUGH_FAILURES) << "service does not resume";
    }
  }

  /// Stops `victim` while it has a call in its hands.
  void kill_under_load(ScriptedNode& victim) {
    victim.hold();
    fill_window();
    victim.held_call();
    victim.stop();
  }

  std::map<int, std::string> titles;  ///< Of the calls in flight, by their ids.
  int started = 0;
};

TEST_F(NodeFaultTest, TheLeaderIsKilledAndReplacedUnderLoad) {
  ScriptedNode first;
  ScriptedNode second;
  first.always(echo_goal);
  second.always(echo_goal);
  const auto elect = [&](const ScriptedNode& leader) {
    node.always([status = not_leader(leader)](const NodeCall& call) { call.finish(status); });
  };
  elect(first);
  ASSERT_NO_FATAL_FAILURE(run_until_steady());

  // Until the election is over, the seed sends callers to the dead leader.
  kill_under_load(first);
  for (std::size_t failures = 0; failures < 2 * IN_FLIGHT; fill_window()) {
    if (!take_answer()) ++failures;
  }
  elect(second);
  ASSERT_NO_FATAL_FAILURE(run_until_steady());

  // The next leader comes up at the address of the last.
  kill_under_load(second);
  second.start();
  ASSERT_NO_FATAL_FAILURE(run_until_steady());

  while (!titles.empty()) take_answer();
  expect_silent_exit();
}

TEST_F(NodeFaultTest, ABrokenNodeFailsEveryKindOfCallAndNothingElse) {
  const Frame head = Frame::head();
  const struct {
    std::string name;
    std::vector<Frame> answer;
  } cases[] = {
      {"reset at once", {Frame::reset(2)}},
      {"reset after the head", {head, Frame::reset(8)}},
      {"no status", {head, Frame::message(""), Frame::headers({{"a", "b"}}).last()}},
      {"502", {Frame::headers({{":status", "502"}}), Frame::data("<html>").last()}},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    const RawNode broken(answer);
    launch({"--endpoint", broken.address()});
    server->initialize();

    std::set<int> ids{start_upload(2 * MIB), server->send_call("subscribe", watching())};
    while (ids.size() < IN_FLIGHT) ids.insert(start_upsert("lost"));
    while (!ids.empty()) {
      const Json response = server->receive();
      ASSERT_EQ(ids.erase(response.at("id").get<int>()), 1) << response;
      EXPECT_EQ(response.at("result").at("structuredContent").at("code"), "server") << response;
    }
    EXPECT_THAT(staging.list(), testing::IsEmpty());
    expect_pong();
    expect_silent_exit();
  }
}

}  // namespace
}  // namespace corvenna
