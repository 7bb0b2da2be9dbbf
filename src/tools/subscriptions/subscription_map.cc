/*
 * Keeps each subscription's buffer together with the task that fills it, so that both are replaced
 * or removed under one lock.
 */
#include "src/tools/subscriptions/subscription_map.h"

#include <utility>

namespace corvenna {

void SubscriptionMap::insert(Bytes sub_uuid, SubState state) {
  const std::scoped_lock lock(mutex_);
  const SubState replaced = std::exchange(states_[std::move(sub_uuid)], std::move(state));
  // Nothing could reach it again, so its stream would stay open for good.
  replaced.task.abort();
}

std::optional<std::uint64_t> SubscriptionMap::remove(const Bytes& sub_uuid) {
  const std::scoped_lock lock(mutex_);
  // The extracted node keeps the state alive outside the map, so its task can be aborted and its
  // count still read.
  const auto removed = states_.extract(sub_uuid);
  if (!removed) return std::nullopt;
  removed.mapped().task.abort();
  return removed.mapped().buffer->dropped();
}

std::optional<DrainedTriggers> SubscriptionMap::drain(const Bytes& sub_uuid) {
  const std::scoped_lock lock(mutex_);
  const auto found = states_.find(sub_uuid);
  if (found == states_.end()) return std::nullopt;
  // A known uuid with nothing waiting gives an empty result, not nullopt.
  DrainedTriggers drained;
  found->second.buffer->drain_into(drained);
  return drained;
}

DrainedTriggers SubscriptionMap::drain_all() {
  const std::scoped_lock lock(mutex_);
  DrainedTriggers drained;
  // Notifications come grouped by subscription in uuid order, not by time; drops of 2 and 3 add up
  // to 5.
  for (const auto& [sub_uuid, state] : states_) state.buffer->drain_into(drained);
  return drained;
}

}  // namespace corvenna
