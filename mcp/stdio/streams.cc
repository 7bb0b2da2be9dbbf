/*
 * Moves bytes without touching the mode of the descriptors. A task first waits for readiness where
 * epoll can watch the descriptor, and the plain calls that may still block go through
 * run_blocking(). For sockets and pipes, write_now() picks by `kind_` a call that does not block,
 * and write_all() repeats it until no bytes are left.
 */
#include "mcp/stdio/streams.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/blocking.h"

namespace corvenna::mcp {
namespace {

/// The count of bytes that a read or write has just moved; 0 if it is to be tried again.
std::optional<std::size_t> transferred(ssize_t result) {
  if (result >= 0) return result;
  if (errno == EAGAIN || errno == EINTR) return 0;
  return std::nullopt;
}

}  // namespace

Task<std::size_t> InputStream::read_some(std::span<char> buffer) {
  const auto read = [&]() -> std::optional<std::size_t> {
    const ssize_t result = ::read(fd_, buffer.data(), buffer.size());
    // Here 0 means another try, so the end of the input is reported like a failure, and the caller
    // gets 0 for both.
    return result == 0 ? std::nullopt : transferred(result);
  };
  while (true) {
    if (readable_.can_wait()) co_await readable_.wait();
    const auto count = readable_.can_wait() ? read() : co_await run_blocking(read);
    if (count != 0) co_return count.value_or(0);
  }
}

OutputStream::OutputStream(const Strand& strand, int fd)
    : fd_(fd), kind_(kind_of(fd)), writable_(strand, fd, POLLOUT) {
  if (!writable_.can_wait()) kind_ = Kind::Other;
}

OutputStream::Kind OutputStream::kind_of(int fd) {
  struct stat status{};
  if (::fstat(fd, &status) != 0) return Kind::Other;
  if (S_ISSOCK(status.st_mode)) return Kind::Socket;
  return S_ISFIFO(status.st_mode) ? Kind::Pipe : Kind::Other;
}

std::optional<std::size_t> OutputStream::write_now(std::string_view bytes) {
  if (kind_ == Kind::Socket) {
    return transferred(::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL));
  }
  if (kind_ == Kind::Pipe) {
    const iovec part{const_cast<char*>(bytes.data()), bytes.size()};
    // Offset -1 means the current position. A full pipe gives EAGAIN and thus 0, while any other
    // error moves this stream to plain writes for good.
    const auto count = transferred(::pwritev2(fd_, &part, 1, -1, RWF_NOWAIT));
    if (count) return count;
    kind_ = Kind::PlainPipe;  // If the pipe itself is broken, the plain write says so too.
  }

  // A pipe that is ready takes PIPE_BUF bytes without blocking.
  std::size_t total = 0;
  // Readiness is tested before each part: with a PIPE_BUF of 4096, 10000 bytes go as 4096, 4096
  // and 1808. For Kind::Other nothing is written, which leaves all of it to write_all().
  while (kind_ == Kind::PlainPipe && total < bytes.size() && writable_.is_ready()) {
    const std::string_view part = bytes.substr(total, PIPE_BUF);
    const auto count = transferred(::write(fd_, part.data(), part.size()));
    if (!count) return std::nullopt;
    total += *count;
  }
  return total;
}

Task<bool> OutputStream::write_all(std::string_view bytes) {
  const auto write = [&] { return transferred(::write(fd_, bytes.data(), bytes.size())); };
  while (!bytes.empty()) {
    if (writable_.can_wait()) co_await writable_.wait();
    const auto count = kind_ == Kind::Other ? co_await run_blocking(write) : write_now(bytes);
    if (!count) co_return false;
    bytes.remove_prefix(*count);
  }
  co_return true;
}

}  // namespace corvenna::mcp
