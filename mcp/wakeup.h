#pragma once

#include <chrono>
#include <memory>

#include <boost/asio/basic_waitable_timer.hpp>

#include "base/task.h"

namespace corvenna::mcp {

using Clock = std::chrono::steady_clock;

inline constexpr Clock::time_point NEVER = Clock::time_point::max();

/// A condition variable for one task of a strand: the task tests its condition, and waits if that
/// does not hold. Whoever changes the condition notifies afterwards.
class Wakeup {
 public:
  explicit Wakeup(const Strand& strand) : timer_(std::make_shared<Timer>(strand)) {}

  /// Ends the wait in progress, if any. Any thread may call it.
  void notify() const;

  Task<> wait(Clock::time_point deadline = NEVER);

 private:
  using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, Strand>;

  std::shared_ptr<Timer> timer_;
};

}  // namespace corvenna::mcp
