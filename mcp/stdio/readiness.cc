#include "mcp/stdio/readiness.h"

#include <sys/epoll.h>

#include <cstdint>

#include "base/file.h"

namespace corvenna::mcp {

static_assert(POLLIN == EPOLLIN && POLLOUT == EPOLLOUT);

Readiness::Readiness(const Strand& strand, int fd, short events)
    : watched_{.fd = fd, .events = events}, epoll_(strand) {
  FileDescriptor epoll(::epoll_create1(EPOLL_CLOEXEC));
  epoll_event interest{.events = static_cast<std::uint32_t>(events)};
  if (::epoll_ctl(epoll.get(), EPOLL_CTL_ADD, fd, &interest) != 0) return;
  boost::system::error_code error;
  epoll_.assign(epoll.get(), error);
  if (!error) epoll.release();
}

bool Readiness::is_ready() const {
  pollfd probe = watched_;
  return ::poll(&probe, 1, 0) > 0;
}

Task<> Readiness::wait() {
  // The wait may end on an event that an earlier read or write has used up.
  do {
    co_await epoll_.async_wait(asio::posix::descriptor_base::wait_read, USE_TASK);
  } while (!is_ready());
}

}  // namespace corvenna::mcp
