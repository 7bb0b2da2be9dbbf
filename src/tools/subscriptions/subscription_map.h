#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/bytes.h"
#include "base/task.h"
#include "src/tools/subscriptions/sub_buffer.h"

namespace corvenna {

/// One subscription: its buffer, and the bridge task that fills it.
struct SubState {
  std::shared_ptr<SubBuffer> buffer;
  TaskHandle task;
};

/// The subscriptions of the process, by uuid. One whose stream has ended stays until it is removed.
/// Any thread may use the map; its lock is always taken before a buffer's.
class SubscriptionMap {
 public:
  /// Replaces a subscription with the same uuid, if there is one, and aborts its task.
  void insert(Bytes sub_uuid, SubState state);

  /// Aborts the subscription's task, discards its buffer and returns how many notifications that
  /// had dropped since the last drain; nullopt for an unknown uuid.
  std::optional<std::uint64_t> remove(const Bytes& sub_uuid);

  /// Empties one buffer; nullopt for an unknown uuid.
  std::optional<DrainedTriggers> drain(const Bytes& sub_uuid);

  /// Empties every buffer, one after the other.
  DrainedTriggers drain_all();

 private:
  std::mutex mutex_;
  std::map<Bytes, SubState> states_;
};

}  // namespace corvenna
