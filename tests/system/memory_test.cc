#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "corvenna/v1/goal.pb.h"
#include "mcp/limits.h"
#include "tests/support/raw_node.h"
#include "tests/system/system_fixture.h"

namespace corvenna {
namespace {

using MemoryTest = SystemFixture;

/// Whether `condition` comes to hold while the server should have nothing else to do. A busy
/// machine may give a wrong no, so a test must pass with that too.
bool soon(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  return eventually([&] { return condition() || std::chrono::steady_clock::now() > deadline; }) &&
         condition();
}

TEST_F(MemoryTest, AClientThatStopsReadingIsNoLongerListenedTo) {
  constexpr std::size_t TITLE_SIZE = MIB / 4;
  // An answer holds the title twice. The rest is room for calls that were already on their way.
  constexpr std::size_t MOST_CALLS = 4 * mcp::MAX_UNSENT_BYTES / (2 * TITLE_SIZE);
  v1::GoalInfo large;
  large.set_title(std::string(TITLE_SIZE, 'x'));
  node.always_reply(large);

  std::set<int> ids;
  do {
    ids.insert(start_upsert(""));
    ASSERT_LT(ids.size(), MOST_CALLS);
  } while (soon([&] { return node.call_count() == ids.size(); }));
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(peak_resident_bytes(server->pid()), 192 * MIB);

  while (!ids.empty()) {
    const Json response = server->receive();
    ASSERT_EQ(ids.erase(response.at("id").get<int>()), 1);
    ASSERT_EQ(title_in(response.at("result")).size(), TITLE_SIZE);
  }
  expect_silent_exit();
}

/// Answers goals_upsert with the title that was sent, made `size` bytes long.
ScriptedNode::Responder echo_padded(std::size_t size) {
  return [size](const NodeCall& call) {
    v1::UpsertGoalRequest request;
    for (const Bytes& bytes : call.received().requests) request.ParseFromString(bytes);
    v1::GoalInfo goal;
    goal.set_title(request.title() + std::string(size - request.title().size(), '.'));
    call.reply(goal);
  };
}

TEST_F(MemoryTest, AClientThatReadsNothingGetsEveryAnswerOnceItReads) {
  // More calls than may run at once. A sanitizer's build would take minutes over the full size.
  constexpr std::size_t CALLS = 2 * mcp::MAX_RUNNING_CALLS;
  constexpr std::size_t TITLE_SIZE = MEMORY_IS_MEASURABLE ? MIB / 4 : MIB / 64;
  node.always(echo_padded(TITLE_SIZE));
  node.stop_recording();

  // The requests go as fast as the server takes them, while nothing is read.
  std::atomic<int> first_id = 0;
  std::jthread sender([&] {
    first_id = start_upsert("0");
    for (std::size_t call = 1; call < CALLS; ++call) start_upsert(std::to_string(call));
  });
  std::size_t seen = 0;
  while (soon([&] { return node.call_count() > seen; })) seen = node.call_count();
  EXPECT_LT(seen, CALLS) << "every request was taken up";

  for (std::size_t count = 0; count < CALLS; ++count) {
    const Json response = server->receive();
    const auto id = response.at("id").get<int>();
    const std::string title = title_in(response.at("result"));
    ASSERT_EQ(title.size(), TITLE_SIZE) << to_compact_json(response).substr(0, 400);
    ASSERT_EQ(title.substr(0, title.find('.')), std::to_string(id - first_id));
  }
  sender.join();
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(peak_resident_bytes(server->pid()), 256 * MIB);
  expect_silent_exit();
}

TEST_F(MemoryTest, LargeRepliesAtOnceAllArrive) {
  // More calls than replies are read at once; a sanitizer's build takes smaller ones.
  constexpr std::size_t CALLS = MEMORY_IS_MEASURABLE ? 200 : 40;
  constexpr std::size_t TITLE_SIZE = MEMORY_IS_MEASURABLE ? 3 * MIB : MIB / 2;
  node.always(echo_padded(TITLE_SIZE));
  node.stop_recording();

  std::map<int, std::string> titles;
  for (std::size_t call = 0; call < CALLS; ++call) {
    titles[start_upsert(std::to_string(call))] = std::to_string(call);
  }
  while (!titles.empty()) {
    const Json response = server->receive();
    const auto expected = titles.extract(response.at("id").get<int>());
    ASSERT_TRUE(expected);
    const std::string title = title_in(response.at("result"));
    ASSERT_EQ(title.size(), TITLE_SIZE) << to_compact_json(response).substr(0, 400);
    ASSERT_EQ(title.substr(0, title.find('.')), expected.mapped());
  }
  // Twice what the replies take together.
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(peak_resident_bytes(server->pid()), 1200 * MIB);
  expect_silent_exit();
}

TEST_F(MemoryTest, LargeRepliesThatTrickleInAndThenCompleteAtOnceAllArrive) {
  constexpr std::size_t CALLS = MEMORY_IS_MEASURABLE ? 200 : 40;
  constexpr std::size_t TITLE_SIZE = MEMORY_IS_MEASURABLE ? 3 * MIB : MIB / 2;
  v1::GoalInfo goal;
  goal.set_title(std::string(TITLE_SIZE, 't'));
  // Each takes a second to come up to its last few bytes, where it waits.
  PacedNode paced([message = goal.SerializeAsString()](std::size_t) {
    return PacedNode::Plan{message, TITLE_SIZE, TITLE_SIZE};
  });
  launch({"--endpoint", paced.address()});
  server->initialize();

  for (std::size_t call = 0; call < CALLS; ++call) start_upsert("");
  ASSERT_TRUE(eventually([&] { return paced.paused_count() == CALLS; }));
  paced.go_on();
  for (std::size_t call = 0; call < CALLS; ++call) {
    ASSERT_EQ(title_in(server->receive().at("result")).size(), TITLE_SIZE);
  }
  // Twice what the replies take together.
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(peak_resident_bytes(server->pid()), 1200 * MIB);
  expect_silent_exit();
}

TEST_F(MemoryTest, AHugeReplyIsCutOffBeforeItIsWhole) {
  if (!MEMORY_IS_MEASURABLE) GTEST_SKIP() << "it would take gigabytes under a sanitizer";
  node.respond([](const NodeCall& call) { call.send_repeated(Bytes(MIB, 'x'), 1500); });
  EXPECT_EQ(title_in(call("goals_upsert", goal_titled(""))), "error");
  // gRPC holds 1 GiB of replies at most, as much as 256 of the largest that may come at once.
  EXPECT_LT(peak_resident_bytes(server->pid()), 1280 * MIB);
  EXPECT_EQ(title_in(call("goals_upsert", goal_titled("next"))), "next");
}

TEST_F(MemoryTest, AnOversizedMessageIsRefusedAndForgotten) {
  const std::string part(MIB, 'x');
  server->write(R"({"jsonrpc": "2.0", "id": "large", "method": "ping", "params": {"padding": ")");
  for (int count = 0; count < 256; ++count) ASSERT_TRUE(server->write(part));
  server->write("\"}}\n");

  const Json refusal = server->receive();
  EXPECT_EQ(refusal.at("id"), nullptr);
  EXPECT_EQ(refusal.at("error").at("code"), -32600);
  EXPECT_EQ(title_in(call("goals_upsert", goal_titled("next"))), "next");
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(resident_bytes(server->pid()), 128 * MIB);
}

}  // namespace
}  // namespace corvenna
