/*
 * Binds a socket to port 0 of the loopback address, so that the kernel picks a free port, and
 * keeps it bound to hold the number.
 */
#include "tests/support/loopback_port.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <system_error>

namespace corvenna {

LoopbackPort::LoopbackPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const int on = 1;
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  // SO_REUSEADDR must precede bind(); getsockname() then replaces the zero port with the chosen
  // one.
  if (::setsockopt(socket_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(socket_.get(), generic, size) != 0 ||
      ::getsockname(socket_.get(), generic, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot reserve a port");
  }
  number_ = ntohs(address.sin_port);
}

}  // namespace corvenna
