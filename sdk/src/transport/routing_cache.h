#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "corvenna/v1/routing.pb.h"

namespace corvenna {

/// What is known of the cluster, and so where a call should start. Any thread may use it.
class RoutingCache {
 public:
  explicit RoutingCache(std::optional<std::string> seed) : seed_(std::move(seed)) {}

  /// The leader, unless none is known or it could not be reached; then the seed.
  std::optional<std::string> current_target() const;

  /// Replaces all that is known by `table`. A node without an address counts as not listed.
  void update(const v1::RoutingTable& table);

  /// Does nothing if `address` is empty.
  void set_leader(std::uint64_t node, const std::string& address);

  std::optional<std::string> addr_for_node(std::uint64_t node) const;

  /// Sends the next call to the seed if `address` is the leader's, and back to the leader if it is
  /// the seed's, so that service resumes as soon as either of them is up.
  void report_unreachable(const std::string& address);

 private:
  const std::optional<std::string> seed_;

  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::string> node_addrs_;
  std::optional<std::string> leader_addr_;
  bool avoid_leader_ = false;
};

}  // namespace corvenna
