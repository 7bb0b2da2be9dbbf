#pragma once

#include <chrono>
#include <cstdint>

namespace corvenna {

/// How often a call is tried, and how long it waits in between.
struct RetryPolicy {
  std::uint64_t max_attempts = 4;
  std::chrono::nanoseconds base_delay = std::chrono::milliseconds(50);
  std::chrono::nanoseconds max_delay = std::chrono::seconds(2);
  /// The longest wait that a node's rate-limit advice can impose.
  std::chrono::nanoseconds max_retry_after = std::chrono::seconds(5);

  /// The wait after attempt number `attempt`, counted from 1: a random number of whole milliseconds
  /// from zero to a bound that starts at base_delay and doubles up to max_delay.
  std::chrono::milliseconds backoff(std::uint64_t attempt) const;
};

}  // namespace corvenna
