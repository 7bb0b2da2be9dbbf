#pragma once

#include <boost/asio/ip/tcp.hpp>

#include "base/io_error.h"
#include "base/task.h"
#include "mcp/handler.h"
#include "mcp/http/settings.h"

namespace corvenna::mcp {

using Listener = asio::ip::tcp::acceptor;

/// Binds `address` and listens there, on the runtime of `neighbour`.
IoResult<Listener> listen_on(const Strand& neighbour, const asio::ip::tcp::endpoint& address);

/// Serves streamable HTTP to whoever connects, each connection in a task of its own, and never
/// ends. `handler` must outlive the runtime.
Task<> serve_listener(ServerHandler& handler, Listener listener, HttpSettings settings = {});

/// Both of the above. It returns only if `address` cannot be bound.
Task<IoResult<void>> serve_http(ServerHandler& handler, asio::ip::tcp::endpoint address,
                                HttpSettings settings = {});

}  // namespace corvenna::mcp
