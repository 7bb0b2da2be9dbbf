#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "corvenna/v1/subscription.pb.h"

namespace corvenna {

inline constexpr std::size_t SUB_BUFFER_CAPACITY = 256;

/// What one poll takes out of the buffers.
struct DrainedTriggers {
  std::vector<v1::TriggerNotification> notifications;
  std::uint64_t dropped = 0;
};

/// The notifications of one subscription that the agent has not yet collected. Any thread may use
/// it.
class SubBuffer {
 public:
  /// In a full buffer the oldest notification gives way, and is counted as dropped.
  void append(v1::TriggerNotification notification);

  /// Adds the notifications, oldest first, and the dropped count to `drained`, and starts afresh.
  void drain_into(DrainedTriggers& drained);

  /// How many were dropped since the last drain.
  std::uint64_t dropped() const;

 private:
  mutable std::mutex mutex_;
  std::deque<v1::TriggerNotification> queue_;
  std::uint64_t dropped_ = 0;
};

}  // namespace corvenna
