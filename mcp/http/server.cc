/*
 * Accepts TCP connections in an endless loop and serves each in a task of its own, all through one
 * shared HttpService. Since that service holds the sessions, one opened over one connection can go
 * on over another. A failure to accept is taken as passing: the loop pauses and tries again.
 */
#include "mcp/http/server.h"

#include <memory>
#include <new>
#include <utility>

#include <boost/asio/as_tuple.hpp>

#include "base/result.h"
#include "mcp/http/connection.h"
#include "mcp/http/service.h"

namespace corvenna::mcp {
namespace {

/// Without a pause, a lack of descriptors would be met again and again at full speed.
constexpr std::chrono::milliseconds PAUSE_AFTER_FAILURE{50};

Task<bool> accept_one(Listener& listener, const std::shared_ptr<HttpService>& service) {
  try {
    auto [error, socket] = co_await listener.async_accept(asio::as_tuple(USE_TASK));
    if (error) co_return false;
    socket.set_option(asio::ip::tcp::no_delay(true), error);
    spawn(co_await asio::this_coro::executor, serve_connection(service, std::move(socket)));
    co_return true;
  } catch (const std::bad_alloc&) {
    // If memory runs out after the accept, the socket closes with its owner, and the loop goes on
    // after its pause.
    co_return false;
  }
}

}  // namespace

IoResult<Listener> listen_on(const Strand& neighbour, const asio::ip::tcp::endpoint& address) {
  try {
    // The constructor opens, binds and listens in one step, and throws if one of them fails.
    return Listener(neighbour.get_inner_executor(), address);
  } catch (const boost::system::system_error& error) {
    return std::unexpected(IoError::from_errno(error.code().value()));
  }
}

Task<> serve_listener(ServerHandler& handler, Listener listener, HttpSettings settings) {
  const auto service =
      std::make_shared<HttpService>(handler, co_await asio::this_coro::executor, settings);
  while (true) {
    if (!co_await accept_one(listener, service)) co_await sleep_for(PAUSE_AFTER_FAILURE);
  }
}

Task<IoResult<void>> serve_http(ServerHandler& handler, asio::ip::tcp::endpoint address,
                                HttpSettings settings) {
  ASSIGN_OR_CO_RETURN(Listener listener, listen_on(co_await asio::this_coro::executor, address));
  co_await serve_listener(handler, std::move(listener), settings);
  co_return IoResult<void>();
}

}  // namespace corvenna::mcp
