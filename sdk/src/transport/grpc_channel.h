#pragma once

#include <memory>

#include "sdk/src/transport/channel.h"
#include "sdk/src/transport/node_address.h"

namespace corvenna {

/// The channel to `address` over gRPC, which the first call of this starts. Null if no TLS
/// configuration can be built for it.
std::shared_ptr<Channel> make_grpc_channel(const NodeAddress& address);

}  // namespace corvenna
