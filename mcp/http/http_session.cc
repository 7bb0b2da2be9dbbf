/*
 * Tracks the streams that await an answer, the listeners and the time of the last message around a
 * Session. The mutex guards this state, but is not held while the session is called or a stream is
 * ended.
 */
#include "mcp/http/http_session.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace corvenna::mcp {
namespace {

/// Forgets the closed streams whenever the list is full, which keeps adding cheap on average.
void add_stream(std::vector<EventStream::Handle>& streams, const EventStream::Handle& stream) {
  // With 8 slots full and 3 streams open, the capacity stays 8; with all 8 open it becomes 16.
  if (streams.size() == streams.capacity()) {
    std::erase_if(streams, std::not_fn(&EventStream::Handle::is_open));
    streams.reserve(2 * streams.size());
  }
  streams.push_back(stream);
}

}  // namespace

bool HttpSession::receive(Payload payload, const EventStream::Handle& stream,
                          const std::shared_ptr<ReplyGate::Output>& replies) {
  {
    const std::scoped_lock lock(mutex_);
    last_message_ = Clock::now();
    add_stream(awaited_, stream);
  }
  // The weak pointer keeps a pending answer from prolonging the session's life.
  auto deliver = [weak = weak_from_this(), stream](std::string text) {
    if (const auto self = weak.lock()) self->touch();
    stream.end(std::move(text));
  };
  return session_.receive(std::move(payload), std::move(deliver), replies).has_value();
}

void HttpSession::add_listener(const EventStream::Handle& stream) {
  if (const std::scoped_lock lock(mutex_); !closed_) return add_stream(listeners_, stream);
  stream.end();
}

Clock::time_point HttpSession::idle_since() {
  const std::scoped_lock lock(mutex_);
  return std::ranges::any_of(awaited_, &EventStream::Handle::is_open) ? Clock::now()
                                                                      : last_message_;
}

void HttpSession::close() {
  session_.close();
  std::unique_lock lock(mutex_);
  // Set under the same lock that empties the list, so a listener is either ended below or turned
  // away by add_listener().
  closed_ = true;
  const auto listeners = std::exchange(listeners_, {});
  lock.unlock();
  for (const auto& stream : listeners) stream.end();
}

void HttpSession::touch() {
  const std::scoped_lock lock(mutex_);
  last_message_ = Clock::now();
}

}  // namespace corvenna::mcp
