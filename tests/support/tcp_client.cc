/*
 * Drives one blocking IPv4 socket on the loopback address. The constructor sets the options and
 * connects; after that the calls send, half-close and receive, and meeting the time limit in
 * either direction ends the program.
 */
#include "tests/support/tcp_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "tests/support/async.h"

namespace corvenna {

TcpClient::TcpClient(std::uint16_t port)
    : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // A send or receive that waits this long fails with EAGAIN, which the loops below tell apart
  // from a lost connection.
  const timeval limit{.tv_sec = TEST_TIMEOUT.count()};
  const int on = 1;
  ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket_.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  EXPECT_EQ(::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
            0)
      << IoError::from_errno(errno).message;
}

bool TcpClient::send(BytesView bytes) const {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, a peer that has gone could end the program by SIGPIPE instead of
    // giving false.
    const ssize_t count = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count >= 0) {
      // The kernel may take only a part: if it takes 4 of 10 bytes, the next round sends the other
      // 6.
      bytes.remove_prefix(count);
    } else if (errno == EAGAIN) {
      abort_on_timeout("room in a socket");
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void TcpClient::limit_receive_buffer(int size) const {
  EXPECT_EQ(::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size), 0);
}

void TcpClient::finish_sending() const { ::shutdown(socket_.get(), SHUT_WR); }

Bytes TcpClient::receive() const {
  std::array<char, 1 << 16> buffer;
  while (true) {
    const ssize_t count = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
    // A count of 0 is the orderly end, and looks the same to the caller as a failure such as a
    // reset.
    if (count >= 0) return {buffer.data(), static_cast<std::size_t>(count)};
    if (errno == EAGAIN) abort_on_timeout("bytes from a socket");
    if (errno != EINTR) return {};
  }
}

Bytes TcpClient::receive_to_end() const {
  Bytes all;
  for (Bytes part = receive(); !part.empty(); part = receive()) all += part;
  return all;
}

}  // namespace corvenna
