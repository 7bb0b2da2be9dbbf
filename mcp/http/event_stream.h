#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/task.h"
#include "mcp/http/settings.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// The body of a text/event-stream response: a `retry` line, keep-alives, and at most one message,
/// with which it ends. It belongs to the strand of its connection.
class EventStream {
 public:
  /// Reaches a stream from any thread, without keeping it alive.
  class Handle {
   public:
    Handle(Strand strand, std::weak_ptr<EventStream> stream)
        : strand_(std::move(strand)), stream_(std::move(stream)) {}

    /// Ends the stream, after `message` unless that is empty.
    void end(std::string message = {}) const;

    /// False once the response is over or its client has gone.
    bool is_open() const { return !stream_.expired(); }

   private:
    Strand strand_;
    std::weak_ptr<EventStream> stream_;
  };

  /// `on_end` is called on the strand. `settings` must outlive the stream.
  EventStream(const HttpSettings& settings, std::function<void()> on_end);

  /// From when on there is something to take.
  Clock::time_point due() const { return ended_ ? Clock::time_point::min() : due_; }

  /// Whether the next text taken is the last.
  bool has_ended() const { return ended_; }

  /// The text that is due.
  std::string take(Clock::time_point now);

 private:
  const HttpSettings& settings_;
  std::function<void()> on_end_;
  Clock::time_point due_;
  std::string message_;
  bool opened_ = false;
  bool ended_ = false;
};

}  // namespace corvenna::mcp
