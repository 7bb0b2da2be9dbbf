#pragma once

#include <variant>

#include "corvenna/v1/routing.pb.h"
#include "sdk/src/error/status.h"

namespace corvenna {

/// The status ends the call.
struct NotRetried {
  bool node_unreachable = false;  ///< It is UNAVAILABLE without a routing detail.
};

/// What a node asks of the client by an error status.
using RetryClass = std::variant<NotRetried, v1::NotLeader, v1::RoutingStale, v1::ResourceExhausted>;

/// A routing detail counts only if it decodes and comes with the status code that belongs to it.
RetryClass classify_status(const Status& status);

}  // namespace corvenna
