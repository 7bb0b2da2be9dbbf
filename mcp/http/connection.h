#pragma once

#include <memory>

#include <boost/asio/generic/stream_protocol.hpp>

#include "base/task.h"
#include "mcp/http/service.h"

namespace corvenna::mcp {

/// A connected socket of any family.
using Socket = asio::generic::stream_protocol::socket;

/// Serves HTTP/1.1, or HTTP/2 if the client opens with its preface, until the connection is over.
/// That is also when the client has taken no byte for the send timeout while output waited for it.
/// The calls that it started run on.
Task<> serve_connection(std::shared_ptr<HttpService> service, Socket socket);

}  // namespace corvenna::mcp
