#pragma once

#include <string>

#include <gmock/gmock.h>

#include "corvenna/v1/goal.pb.h"
#include "sdk/src/transport/transport.h"
#include "tests/support/async.h"
#include "tests/support/scripted_node.h"

namespace corvenna {

inline constexpr CallHead UPSERT_GOAL{{"MemoryService", "UpsertGoal"}, BytesView("sig\0\xFF", 5)};

/// The standard number of attempts, with hardly a wait between them.
inline constexpr RetryPolicy QUICK_RETRIES{.base_delay = std::chrono::milliseconds(1),
                                           .max_retry_after = std::chrono::milliseconds(1)};

inline v1::GoalInfo goal(std::string title) {
  v1::GoalInfo info;
  info.set_title(std::move(title));
  return info;
}

/// Makes a unary call and returns the title of the goal in the answer, or else the error's text.
inline Task<std::string> fetch_title(Transport& transport) {
  v1::UpsertGoalRequest request;
  request.set_goal_id("ship");
  v1::GoalInfo response;
  const auto outcome = co_await transport.execute(
      [&](Channel& channel) { return channel.unary(UPSERT_GOAL, request, response); });
  co_return outcome ? response.title() : to_string(outcome.error());
}

/// Matches what fetch_title() returns for a status that was not retried.
inline auto fails_with(const std::string& code, const std::string& message_start = "") {
  return testing::StartsWith("server error: status: " + code + ", message: \"" + message_start);
}

class TransportFixture : public AsyncTest {
 protected:
  std::string call() { return run(fetch_title(transport)); }

  ScriptedNode seed;
  Transport transport{{seed.address()}, QUICK_RETRIES};
};

}  // namespace corvenna
