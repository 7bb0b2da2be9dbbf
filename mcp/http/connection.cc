#include "mcp/http/connection.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include <boost/asio/as_tuple.hpp>

#include "mcp/http/protocol.h"

namespace corvenna::mcp {
namespace {

constexpr std::size_t READ_SIZE = 16 << 10;

/// Moves bytes between a socket and a Protocol. One task reads ahead, so that a client's departure
/// is seen during a response; another, on the same strand, does all the rest; and once a write has
/// had to wait for the client, a third watches the writes. What waits for the client to take it is
/// counted in the backlog.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(std::shared_ptr<HttpService> service, Socket socket, const Strand& strand)
      : service_(std::move(service)),
        socket_(std::move(socket)),
        strand_(strand),
        work_(strand),
        room_(strand),
        watch_(strand),
        backlog_(std::make_shared<Backlog>(strand)) {
    // Output that the socket takes at once is written at once, with no watch.
    boost::system::error_code ignored;
    socket_.non_blocking(true, ignored);
  }

  static Task<> read_ahead(std::shared_ptr<Connection> self) {
    std::array<char, READ_SIZE> buffer;
    while (!self->wire_.input_ended) {
      while (self->is_input_full()) co_await self->room_.wait();
      const auto [error, count] =
          co_await self->socket_.async_read_some(asio::buffer(buffer), asio::as_tuple(USE_TASK));
      self->wire_.input.append(buffer.data(), count);
      self->wire_.input_ended = error.failed();
      self->work_.notify();
    }
  }

  /// Ends the connection once a write has waited too long for the client to take a byte. Later
  /// writes fail too, if one comes before the write under way has seen its end.
  static Task<> watch_writes(std::shared_ptr<Connection> self) {
    while (Clock::now() < self->write_deadline_) {
      self->watched_until_ = self->write_deadline_;
      co_await self->watch_.wait(self->watched_until_);
    }
    boost::system::error_code ignored;
    self->socket_.close(ignored);
  }

  Task<> serve() {
    const struct StopWatching {
      Connection& connection;
      ~StopWatching() { connection.watcher_.abort(); }
    } stop_watching{*this};
    restart_timeout();
    while (HTTP2_PREFACE.starts_with(wire_.input) && wire_.input != HTTP2_PREFACE) {
      if (wire_.input_ended || !co_await wait_for_client()) co_return;
    }
    const auto make = wire_.input.starts_with(HTTP2_PREFACE) ? make_http2 : make_http1;
    if (co_await run(make({*service_, strand_, work_, *backlog_}))) co_await linger();
  }

 private:
  /// True if the protocol came to its end, false if the client failed.
  Task<bool> run(std::unique_ptr<Protocol> protocol) {
    while (true) {
      const bool had_input = !wire_.input.empty();
      const bool was_full = is_input_full();
      const Protocol::State state = protocol->advance(wire_);
      if (was_full && !is_input_full()) room_.notify();
      if (had_input && wire_.input.empty() && !state.awaits_head) restart_timeout();
      const bool holds_output = state.held_output > 0;
      if (holds_output && protocol_output_ == 0) taken_at_ = Clock::now();
      protocol_output_ = state.held_output;
      backlog_->settle(protocol_output_ + wire_.output.size());

      const bool has_output = !wire_.output.empty();
      if (has_output && !co_await write_output()) co_return false;
      if (state.finished) co_return true;
      if (has_output) continue;

      if (holds_output) {
        const Clock::time_point deadline = taken_at_ + service_->settings().send_timeout;
        if (Clock::now() >= deadline) co_return false;
        co_await work_.wait(std::min(state.due, deadline));
      } else if (state.due != NEVER) {
        co_await work_.wait(state.due);
      } else if (!co_await wait_for_client()) {
        co_return false;
      }
    }
  }

  /// False if the client failed, or took nothing for too long.
  Task<bool> write_output() {
    const std::string output = std::exchange(wire_.output, {});
    if (protocol_output_ == 0) taken_at_ = Clock::now();
    for (std::string_view rest = output; !rest.empty();) {
      boost::system::error_code error;
      std::size_t count = socket_.write_some(asio::buffer(rest), error);
      if (error == asio::error::would_block) {
        watch_until(taken_at_ + service_->settings().send_timeout);
        std::tie(error, count) =
            co_await socket_.async_write_some(asio::buffer(rest), asio::as_tuple(USE_TASK));
      }
      if (count > 0) taken_at_ = Clock::now();
      rest.remove_prefix(count);
      backlog_->settle(protocol_output_ + rest.size());
      if (error) co_return false;
    }
    write_deadline_ = NEVER;
    restart_timeout();
    co_return true;
  }

  /// A later deadline the watcher sees when it wakes for the one it has, so most writes cost it
  /// nothing.
  void watch_until(Clock::time_point deadline) {
    write_deadline_ = deadline;
    if (!watcher_started_) {
      watcher_started_ = true;
      watcher_ = spawn_on(strand_, watch_writes(shared_from_this()));
    } else if (deadline < watched_until_) {
      watch_.notify();
    }
  }

  /// Closing with input unread would reset the connection, and the client might lose the response.
  Task<> linger() {
    boost::system::error_code ignored;
    socket_.shutdown(Socket::shutdown_send, ignored);
    do {
      wire_.input.clear();
      room_.notify();
    } while (!wire_.input_ended && co_await wait_for_client());
  }

  /// False if the client's time is up.
  Task<bool> wait_for_client() {
    if (Clock::now() >= timeout_) co_return false;
    co_await work_.wait(timeout_);
    co_return true;
  }

  void restart_timeout() { timeout_ = Clock::now() + service_->settings().request_timeout; }
  bool is_input_full() const { return wire_.input.size() >= MAX_HEAD_SIZE; }

  std::shared_ptr<HttpService> service_;
  Socket socket_;
  Strand strand_;
  Wakeup work_;
  Wakeup room_;
  Wakeup watch_;
  Wire wire_;
  const std::shared_ptr<Backlog> backlog_;
  Clock::time_point timeout_;

  // Output waits from when a write starts, or the protocol holds some, until it is all taken.
  std::size_t protocol_output_ = 0;  ///< What the protocol held when it last advanced.
  Clock::time_point taken_at_;       ///< When the client last took a byte, or output began to wait.
  Clock::time_point write_deadline_ = NEVER;  ///< Of the write under way.
  Clock::time_point watched_until_ = NEVER;
  bool watcher_started_ = false;
  TaskHandle watcher_;
};

/// Ends a task on every way out of a scope.
struct AbortOnExit {
  ~AbortOnExit() { task.abort(); }

  TaskHandle task;
};

}  // namespace

Task<> serve_connection(std::shared_ptr<HttpService> service, Socket socket) {
  const Strand strand = co_await asio::this_coro::executor;
  const auto connection =
      std::make_shared<Connection>(std::move(service), std::move(socket), strand);
  const AbortOnExit reader{spawn_on(strand, Connection::read_ahead(connection))};
  co_await connection->serve();
}

}  // namespace corvenna::mcp
