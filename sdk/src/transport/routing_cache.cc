/*
 * Holds the seed, the nodes' addresses, the leader and a flag that steers calls away from it. One
 * mutex guards all but the constant seed. A new table or a new leader clears the flag.
 */
#include "sdk/src/transport/routing_cache.h"

namespace corvenna {

std::optional<std::string> RoutingCache::current_target() const {
  const std::scoped_lock lock(mutex_);
  return leader_addr_ && !avoid_leader_ ? leader_addr_ : seed_;
}

void RoutingCache::update(const v1::RoutingTable& table) {
  const std::scoped_lock lock(mutex_);
  node_addrs_.clear();
  for (const auto& node : table.nodes()) node_addrs_[node.node_id()] = node.addr();
  std::erase_if(node_addrs_, [](const auto& node) { return node.second.empty(); });

  leader_addr_.reset();
  avoid_leader_ = false;
  // Only the first shard's hint counts, and 0 stands for no leader. A hint at a node without an
  // address leaves the leader unset, so calls go to the seed.
  const std::uint64_t hint = table.shards().empty() ? 0 : table.shards(0).leader_hint();
  if (hint != 0 && node_addrs_.contains(hint)) leader_addr_ = node_addrs_[hint];
}

void RoutingCache::set_leader(std::uint64_t node, const std::string& address) {
  if (address.empty()) return;
  const std::scoped_lock lock(mutex_);
  node_addrs_[node] = address;
  leader_addr_ = address;
  avoid_leader_ = false;
}

std::optional<std::string> RoutingCache::addr_for_node(std::uint64_t node) const {
  const std::scoped_lock lock(mutex_);
  const auto found = node_addrs_.find(node);
  if (found == node_addrs_.end()) return std::nullopt;
  return found->second;
}

void RoutingCache::report_unreachable(const std::string& address) {
  const std::scoped_lock lock(mutex_);
  if (address == seed_) {
    avoid_leader_ = false;
  } else if (address == leader_addr_) {
    avoid_leader_ = true;
  }
}

}  // namespace corvenna
