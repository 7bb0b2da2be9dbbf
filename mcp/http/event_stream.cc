#include "mcp/http/event_stream.h"

#include <utility>

#include <boost/asio/dispatch.hpp>
#include <fmt/format.h>

namespace corvenna::mcp {

void EventStream::Handle::end(std::string message) const {
  asio::dispatch(strand_, [weak = stream_, message = std::move(message)]() mutable {
    const auto stream = weak.lock();
    if (!stream) return;
    stream->message_ = std::move(message);
    stream->ended_ = true;
    stream->on_end_();
  });
}

EventStream::EventStream(const HttpSettings& settings, std::function<void()> on_end)
    : settings_(settings), on_end_(std::move(on_end)), due_(Clock::now() + settings.head_delay) {}

std::string EventStream::take(Clock::time_point now) {
  due_ = now + settings_.keep_alive;
  std::string text;
  if (!std::exchange(opened_, true)) {
    text = fmt::format("retry: {}\n\n", settings_.retry.count());
  } else if (!ended_) {
    text = ":\n\n";
  }
  if (!message_.empty()) {
    constexpr std::string_view BEFORE = "data: ";
    constexpr std::string_view AFTER = "\n\n";
    text.reserve(text.size() + BEFORE.size() + message_.size() + AFTER.size());
    text.append(BEFORE).append(std::exchange(message_, {})).append(AFTER);
  }
  return text;
}

}  // namespace corvenna::mcp
