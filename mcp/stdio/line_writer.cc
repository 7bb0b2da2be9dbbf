/*
 * Passes the right to write along by `writing_`: the sender that sets it writes until
 * take_queued() finds the queue empty, while the others only append to `queued_`. What the output
 * does not take at once goes on in a task on the strand, which inherits the right. After a close
 * the right is not given back, and send() drops its lines.
 */
#include "mcp/stdio/line_writer.h"

#include <new>
#include <utility>

#include "mcp/limits.h"

namespace corvenna::mcp {

LineWriter::~LineWriter() {
  const std::scoped_lock lock(mutex_);
  // A closed writer does not count as congested, so this lets go of replies still held through
  // `replies_`, which others may share.
  closed_ = true;
  steer_replies();
}

void LineWriter::send(std::string line) {
  line += '\n';
  {
    const std::scoped_lock lock(mutex_);
    if (closed_) return;
    if (std::exchange(writing_, true)) {
      queued_ += line;
      steer_replies();
      return;
    }
  }
  try {
    for (std::string lines = std::move(line); !lines.empty(); lines = take_queued()) {
      const auto written = output_.write_now(lines);
      if (!written) return close();
      if (*written < lines.size()) {
        // The task takes over in the middle of the lines: if 10 of 30 bytes went out, it starts at
        // byte 10.
        spawn_on(strand_, write_slowly(shared_from_this(), std::move(lines), *written));
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    close();  // Nothing can follow half a line.
  }
}

Task<> LineWriter::write_slowly(std::shared_ptr<LineWriter> self, std::string lines,
                                std::size_t written) {
  try {
    while (co_await self->output_.write_all(std::string_view(lines).substr(written))) {
      lines = self->take_queued();
      written = 0;
      if (lines.empty()) co_return;
    }
    self->close();
  } catch (const std::bad_alloc&) {
    self->close();
  }
}

std::string LineWriter::take_queued() {
  std::unique_lock lock(mutex_);
  std::string lines = std::exchange(queued_, {});
  // Cleared under the lock that send() takes, so a line either joins this batch or finds the
  // output free.
  writing_ = !lines.empty();
  const bool done = finished_ && !writing_;
  steer_replies();
  lock.unlock();

  // The queue only grows until it is taken, so a smaller batch means that it was not congested.
  if (lines.size() >= MAX_UNSENT_BYTES) room_.notify();
  if (done) done_.notify();
  return lines;
}

void LineWriter::finish() {
  {
    const std::scoped_lock lock(mutex_);
    finished_ = true;
  }
  // Both waits on `done_` test their condition again: lines may still be on their way, and
  // take_queued() then notifies once more.
  done_.notify();
}

void LineWriter::close() {
  {
    const std::scoped_lock lock(mutex_);
    closed_ = true;
    steer_replies();
  }
  done_.notify();
}

bool LineWriter::is_congested() {
  const std::scoped_lock lock(mutex_);
  return queued_.size() >= MAX_UNSENT_BYTES;
}

// Whatever is queued after a close is never written, so it holds nothing back.
void LineWriter::steer_replies() {
  const bool congested = !closed_ && queued_.size() >= MAX_UNSENT_BYTES;
  if (congested == holding_replies_) return;
  holding_replies_ = congested;
  if (congested) {
    replies_->hold();
  } else {
    replies_->let_go();
  }
}

bool LineWriter::is_done() {
  const std::scoped_lock lock(mutex_);
  return closed_ || (finished_ && !writing_);
}

bool LineWriter::is_finished() {
  const std::scoped_lock lock(mutex_);
  return finished_;
}

Task<> LineWriter::wait_for_room() {
  while (is_congested()) co_await room_.wait();
}

Task<> LineWriter::wait_until_done() {
  while (!is_done()) co_await done_.wait();
}

Task<> LineWriter::wait_until_finished() {
  while (!is_finished()) co_await done_.wait();
}

}  // namespace corvenna::mcp
