#include "src/diagnostic.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace corvenna {
namespace {

/// A burst of warnings, on top of what the pipe in front of us holds.
constexpr std::size_t CAPACITY = 16 * 1024;

/// Writes a part of `bytes` if standard error takes it without waiting, and returns its size; or
/// -1 and errno, which is EAGAIN if standard error takes nothing now.
ssize_t write_without_waiting(std::string_view bytes) {
  // The host shares the file description of our standard error, so its flags, O_NONBLOCK among
  // them, are not ours to change.
  static const bool is_socket = [] {
    struct stat status{};
    return ::fstat(STDERR_FILENO, &status) == 0 && S_ISSOCK(status.st_mode);
  }();
  if (is_socket) {
    return ::send(STDERR_FILENO, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  // A pipe polls writable while it has a free page, which takes PIPE_BUF bytes; only another
  // process that writes in between, or a terminal, can make a write wait after that.
  pollfd standard_error{.fd = STDERR_FILENO, .events = POLLOUT, .revents = 0};
  if (::poll(&standard_error, 1, 0) != 1) {
    errno = EAGAIN;
    return -1;
  }
  return ::write(STDERR_FILENO, bytes.data(), bytes.size());
}

class StandardError {
 public:
  void add(std::string line) {
    std::unique_lock lock(lock_);
    // First, so that the room standard error has made since the last line goes to this one.
    write_pending(lock);
    // Once a line is dropped, so are those after it until the count is out, to keep the order.
    if (dropped_ == 0 && (pending_.empty() || pending_.size() + line.size() <= CAPACITY)) {
      pending_ += line;
    } else {
      ++dropped_;
    }
    write_pending(lock);
  }

  void flush() {
    std::unique_lock lock(lock_);
    write_pending(lock);
  }

 private:
  /// Writes pending_ and the count of the dropped lines for as long as standard error takes them.
  /// Lets go of `lock` while it writes, so that another thread never waits for standard error but
  /// adds its line for this one to write.
  void write_pending(std::unique_lock<std::mutex>& lock) {
    while (!writing_) {
      if (pending_.empty()) {
        if (dropped_ == 0) return;
        pending_ =
            fmt::format("corvenna-mcp: dropped {} diagnostic{} while standard error was full\n",
                        dropped_, dropped_ == 1 ? "" : "s");
        dropped_ = 0;
      }
      std::size_t size = std::min(pending_.size(), std::size_t{PIPE_BUF});
      if (size < pending_.size()) {
        if (const auto end = pending_.rfind('\n', size - 1); end != std::string::npos) {
          size = end + 1;
        }
      }
      const std::string piece = pending_.substr(0, size);

      writing_ = true;
      lock.unlock();
      const ssize_t written = write_without_waiting(piece);
      const int error = errno;
      lock.lock();
      writing_ = false;

      if (written == 0 || (written < 0 && (error == EAGAIN || error == EINTR))) return;
      // Anything else, a closed pipe say, will not get better by waiting: that piece is lost.
      pending_.erase(0, written < 0 ? size : static_cast<std::size_t>(written));
    }
  }

  std::mutex lock_;
  std::string pending_;      ///< Whole lines: at most CAPACITY bytes, or else one line.
  std::size_t dropped_ = 0;  ///< Since the last count was added to pending_.
  bool writing_ = false;     ///< Whether a thread is writing a piece of pending_, without lock_.
};

StandardError& standard_error() {
  static StandardError instance;
  return instance;
}

}  // namespace

void diagnostic(std::string_view message) {
  standard_error().add(fmt::format("corvenna-mcp: {}\n", message));
}

void flush_diagnostics() { standard_error().flush(); }

}  // namespace corvenna
