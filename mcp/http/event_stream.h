#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/task.h"
#include "mcp/http/backlog.h"
#include "mcp/http/settings.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// The body of a text/event-stream response: a `retry` line, keep-alives, and at most one message,
/// with which it ends. It belongs to the strand of its connection, in whose backlog its message
/// counts until it is taken.
class EventStream {
 public:
  /// Reaches a stream from any thread, without keeping it or its backlog alive.
  class Handle {
   public:
    Handle(Strand strand, std::weak_ptr<EventStream> stream, std::weak_ptr<Backlog> backlog)
        : strand_(std::move(strand)), stream_(std::move(stream)), backlog_(std::move(backlog)) {}

    /// Ends the stream, after `message` unless that is empty. The message counts in the backlog at
    /// once.
    void end(std::string message = {}) const;

    /// False once the response is over or its client has gone.
    bool is_open() const { return !stream_.expired(); }

   private:
    Strand strand_;
    std::weak_ptr<EventStream> stream_;
    std::weak_ptr<Backlog> backlog_;
  };

  /// `on_end` is called on the strand. `settings` and `backlog` must outlive the stream.
  EventStream(const HttpSettings& settings, Backlog& backlog, std::function<void()> on_end);
  EventStream(const EventStream&) = delete;
  ~EventStream() { backlog_.remove_answer(message_.size()); }

  /// From when on there is something to take.
  Clock::time_point due() const { return ended_ ? Clock::time_point::min() : due_; }

  /// Whether the next text taken is the last.
  bool has_ended() const { return ended_; }

  /// The text that is due.
  std::string take(Clock::time_point now);

 private:
  const HttpSettings& settings_;
  Backlog& backlog_;
  std::function<void()> on_end_;
  Clock::time_point due_;
  std::string message_;
  bool opened_ = false;
  bool ended_ = false;
};

}  // namespace corvenna::mcp
