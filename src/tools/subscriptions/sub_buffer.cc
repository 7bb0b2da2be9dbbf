/*
 * Holds one subscription's uncollected notifications in a bounded queue, whose contents and loss
 * count change under one lock.
 */
#include "src/tools/subscriptions/sub_buffer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvenna {

void SubBuffer::append(v1::TriggerNotification notification) {
  const std::scoped_lock lock(mutex_);
  // With 256 waiting, one more append leaves 256 and raises dropped_ by 1.
  if (queue_.size() == SUB_BUFFER_CAPACITY) {
    queue_.pop_front();
    ++dropped_;
  }
  queue_.push_back(std::move(notification));
}

void SubBuffer::drain_into(DrainedTriggers& drained) {
  const std::scoped_lock lock(mutex_);
  std::ranges::move(queue_, std::back_inserter(drained.notifications));
  queue_.clear();
  // Added, not assigned, since drain_all passes one object through several buffers.
  drained.dropped += std::exchange(dropped_, 0);
}

std::uint64_t SubBuffer::dropped() const {
  const std::scoped_lock lock(mutex_);
  return dropped_;
}

}  // namespace corvenna
