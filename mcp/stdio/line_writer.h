#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "base/reply_gate.h"
#include "base/task.h"
#include "mcp/stdio/streams.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// Writes whole lines for any number of threads. While the output is free the sender writes its
/// line itself; the lines that come meanwhile go out together. While it is congested, the replies
/// of the remote calls whose answers go to it are held back at the node, so the answers that they
/// would make wait there and not here. Must be owned by a shared_ptr. Only tasks on `strand` may
/// wait, one at a time for each purpose.
class LineWriter : public std::enable_shared_from_this<LineWriter> {
 public:
  LineWriter(const Strand& strand, int fd)
      : strand_(strand),
        output_(strand, fd),
        room_(strand),
        done_(strand),
        replies_(std::make_shared<ReplyGate::Output>(ReplyGate::of(strand))) {}
  LineWriter(const LineWriter&) = delete;
  ~LineWriter();

  /// Where the replies of the calls whose answers go here wait while it is congested.
  const std::shared_ptr<ReplyGate::Output>& replies() const { return replies_; }

  /// Adds the newline, and never waits.
  void send(std::string line);

  /// Says that no more lines will come.
  void finish();

  /// Gives the output up, as a failed write does.
  void close();

  /// Whether too much is waiting for the other side to read it.
  bool is_congested();

  Task<> wait_for_room();

  /// Waits until every line is written after finish(), or the output is closed.
  Task<> wait_until_done();

  /// Waits for finish(), whatever has become of the output.
  Task<> wait_until_finished();

 private:
  /// The next lines for the one who is writing. If there are none, the output is free again.
  std::string take_queued();

  static Task<> write_slowly(std::shared_ptr<LineWriter> self, std::string lines,
                             std::size_t written);
  bool is_done();
  bool is_finished();

  /// Holds the replies back or lets them go, as the queue has become. Called under the lock.
  void steer_replies();

  Strand strand_;
  OutputStream output_;
  Wakeup room_;
  Wakeup done_;
  const std::shared_ptr<ReplyGate::Output> replies_;

  std::mutex mutex_;
  std::string queued_;
  bool writing_ = false;
  bool finished_ = false;
  bool closed_ = false;
  bool holding_replies_ = false;
};

}  // namespace corvenna::mcp
