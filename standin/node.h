#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "standin/gate.h"
#include "standin/group.h"

namespace corvenna::standin {

/// What a handler has to work with. The node is locked for as long as this lives.
struct Context {
  std::unique_lock<std::mutex> lock;
  Group& group;  ///< The one that the caller signed for; no other can be reached.
  CorvennaDid issuer;
  const Gate& gate;
  std::int64_t now_us;
};

/// The whole state of the stand-in. Any thread may use it.
class Node {
 public:
  explicit Node(const CorvennaSigner& identity) : gate_(identity) {}

  Gate& gate() { return gate_; }

  /// Waits until no other call is being handled.
  Context enter(const Caller& caller) {
    std::unique_lock lock(mutex_);
    Group& group = groups_[caller.group_id];
    group.id = caller.group_id;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return {std::move(lock), group, caller.invocation.issuer, gate_,
            now / std::chrono::microseconds(1)};
  }

 private:
  Gate gate_;
  std::mutex mutex_;
  std::map<std::string, Group> groups_;
};

}  // namespace corvenna::standin
