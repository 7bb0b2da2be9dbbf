#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/task.h"
#include "sdk/src/error/error.h"
#include "sdk/src/transport/channel.h"
#include "sdk/src/transport/retry_policy.h"

namespace corvenna {

/// Carries calls to the cluster's leader, following the redirections and advice of its nodes.
///
/// One serves all tasks of a process, on any thread. A call that is under way when the transport is
/// destroyed runs to its end.
class Transport {
 public:
  /// Makes one remote call on the channel given, and keeps the response itself.
  using Attempt = std::function<Task<StatusResult<void>>(Channel&)>;

  /// Calls go to the first of `endpoints` until a leader is known. Does no I/O and starts nothing.
  Transport(std::vector<std::string> endpoints, RetryPolicy retry);

  /// Where a call would start now.
  std::optional<std::string> current_target() const;

  /// The one channel to `address`. The only error is Connect.
  TransportResult<std::shared_ptr<Channel>> channel_for(const std::string& address);

  /// Fetches the routing table from the current target, once, and applies it.
  Task<TransportResult<void>> refresh_routing();

  /// Runs `attempt` until it succeeds, fails with a status that asks for no retry, or has used up
  /// the attempts of the policy.
  Task<TransportResult<void>> execute(Attempt attempt);

 private:
  class Cluster;

  std::shared_ptr<Cluster> cluster_;
};

}  // namespace corvenna
