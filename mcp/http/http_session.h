#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "mcp/http/event_stream.h"
#include "mcp/session.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// A session with the event streams that are open on it. Any thread may use it. It must be owned by
/// a shared_ptr. Messages are acted on as they arrive, so none ever waits in a queue.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(ServerHandler& handler, const Strand& neighbour) : session_(handler, neighbour) {}

  Batches batches() const { return session_.batches(); }

  /// As Session::receive(); `stream` ends with the answer. False if the handshake failed.
  bool receive(Payload payload, const EventStream::Handle& stream,
               const std::shared_ptr<ReplyGate::Output>& replies);

  /// Keeps `stream` open until the session is closed.
  void add_listener(const EventStream::Handle& stream);

  /// The time of the last message either way; the present while a client waits for an answer.
  Clock::time_point idle_since();

  /// Aborts the calls and ends the streams.
  void close();

 private:
  void touch();

  Session session_;
  std::mutex mutex_;
  Clock::time_point last_message_ = Clock::now();
  std::vector<EventStream::Handle> awaited_;
  std::vector<EventStream::Handle> listeners_;
  bool closed_ = false;
};

}  // namespace corvenna::mcp
