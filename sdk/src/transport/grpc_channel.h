#pragma once

#include <memory>

#include "sdk/src/transport/channel.h"
#include "sdk/src/transport/node_address.h"

namespace corvenna {

/// A new channel to `address`; null if none can be built. The first one starts gRPC.
std::shared_ptr<Channel> make_grpc_channel(const NodeAddress& address);

}  // namespace corvenna
