#pragma once

#include <boost/asio/ip/tcp.hpp>

#include "base/io_error.h"
#include "src/server/server.h"

// The two ways of serving. Each announces itself on standard error first.

namespace corvenna {

/// Serves until standard input ends. Only a failed handshake is an error.
Task<IoResult<void>> serve_stdio(McpServer& server);

/// Serves for as long as the process lives, unless `address` cannot be bound.
Task<IoResult<void>> serve_http(McpServer& server, asio::ip::tcp::endpoint address);

}  // namespace corvenna
