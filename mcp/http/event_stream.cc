/*
 * Brings the one message of a stream from any thread to the strand of its connection, and turns it
 * into event-stream text. Handle::end() counts the message and dispatches it; take() later writes
 * it out and uncounts it.
 */
#include "mcp/http/event_stream.h"

#include <utility>

#include <boost/asio/dispatch.hpp>
#include <fmt/format.h>

namespace corvenna::mcp {

void EventStream::Handle::end(std::string message) const {
  // Counted before the dispatch, so the backlog also sees messages still queued for the strand.
  // The size must be read before the move below.
  if (const auto backlog = backlog_.lock()) backlog->add_answer(message.size());
  auto deliver = [weak = stream_, backlog = backlog_, message = std::move(message)]() mutable {
    const auto stream = weak.lock();
    if (stream && !stream->ended_) {
      stream->message_ = std::move(message);
      stream->ended_ = true;
      return stream->on_end_();
    }
    // Nobody will take it.
    if (const auto counted = backlog.lock()) counted->remove_answer(message.size());
  };
  asio::dispatch(strand_, std::move(deliver));
}

EventStream::EventStream(const HttpSettings& settings, Backlog& backlog,
                         std::function<void()> on_end)
    : settings_(settings),
      backlog_(backlog),
      on_end_(std::move(on_end)),
      due_(Clock::now() + settings.head_delay) {}

std::string EventStream::take(Clock::time_point now) {
  due_ = now + settings_.keep_alive;
  std::string text;
  if (!std::exchange(opened_, true)) {
    text = fmt::format("retry: {}\n\n", settings_.retry.count());
  } else if (!ended_) {
    text = ":\n\n";
  }
  // If the end came before the first take, the retry line and the message leave in one text.
  if (!message_.empty()) {
    constexpr std::string_view BEFORE = "data: ";
    constexpr std::string_view AFTER = "\n\n";
    const std::size_t size = message_.size();
    text.reserve(text.size() + BEFORE.size() + size + AFTER.size());
    text.append(BEFORE).append(std::exchange(message_, {})).append(AFTER);
    // message_ is empty by now, so the destructor will not subtract the same bytes again.
    backlog_.remove_answer(size);
  }
  return text;
}

}  // namespace corvenna::mcp
