#include <set>

#include "corvenna/v1/goal.pb.h"
#include "mcp/limits.h"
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

TEST_F(MemoryTest, AHugeReplyIsCutOffBeforeItIsWhole) {
  if (!MEMORY_IS_MEASURABLE) GTEST_SKIP() << "it would take gigabytes under a sanitizer";
  node.respond([](const NodeCall& call) { call.send_repeated(Bytes(MIB, 'x'), 1500); });
  EXPECT_EQ(title_in(call("goals_upsert", goal_titled(""))), "error");
  EXPECT_LT(peak_resident_bytes(server->pid()), 1024 * MIB);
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
