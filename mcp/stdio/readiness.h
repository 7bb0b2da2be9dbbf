#pragma once

#include <poll.h>

#include <boost/asio/posix/basic_stream_descriptor.hpp>

#include "base/task.h"

namespace corvenna::mcp {

/// Waits for a descriptor that other processes share. Asio would switch it to non-blocking mode,
/// for all of them; so it is given an epoll instance that watches the descriptor instead.
class Readiness {
 public:
  /// `events` are those of poll(2). An error or a hang-up always counts.
  Readiness(const Strand& strand, int fd, short events);

  /// False for what the system takes to be always ready, such as a regular file or /dev/null.
  bool can_wait() const { return epoll_.is_open(); }

  bool is_ready() const;

  /// Returns when the descriptor is ready, but never without letting other tasks run. Requires
  /// can_wait().
  Task<> wait();

 private:
  pollfd watched_;
  asio::posix::basic_stream_descriptor<Strand> epoll_;
};

}  // namespace corvenna::mcp
