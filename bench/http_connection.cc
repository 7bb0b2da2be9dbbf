/*
 * Speaks a small part of HTTP/1.1 over a blocking socket. The constructor and join_session() build
 * the head that later requests share; post() adds the length and the body and drops the previous
 * response. receive() then gathers bytes until the response is complete, by its length or by its
 * last chunk.
 */
#include "bench/http_connection.h"

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "bench/check.h"

namespace corvenna::bench {
namespace {

constexpr std::string_view END_OF_HEAD = "\r\n\r\n";
// The first line break ends the data of the chunk before; the rest is the chunk of size 0 and the
// empty trailer.
constexpr std::string_view LAST_CHUNK = "\r\n0\r\n\r\n";

FileDescriptor tcp_socket() {
  return FileDescriptor(checked(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket"));
}

FileDescriptor connect_to(const sockaddr_in& address) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Each attempt takes a new socket, since POSIX leaves the state of one unspecified after a
    // failed connect(). The pauses of 10 ms add up to about ten seconds.
    FileDescriptor socket = tcp_socket();
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return socket;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("the server does not accept connections");
}

}  // namespace

sockaddr_in unused_loopback_address() {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  // The port is still 0 here, so bind() picks a free one and getsockname() reads it back. The
  // socket closes on return, which leaves the port for the server.
  const FileDescriptor socket = tcp_socket();
  checked(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), size), "bind");
  checked(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size), "getsockname");
  return address;
}

HttpConnection::HttpConnection(const sockaddr_in& address)
    : socket_(connect_to(address)),
      head_(fmt::format("POST /mcp HTTP/1.1\r\n"
                        "host: 127.0.0.1:{}\r\n"
                        "accept: application/json, text/event-stream\r\n"
                        "content-type: application/json\r\n",
                        ntohs(address.sin_port))) {
  const int on = 1;
  checked(::setsockopt(socket(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on), "setsockopt");
}

void HttpConnection::join_session(std::string_view id) {
  // Each call adds to the head, so a connection should join just one session.
  head_ += fmt::format("mcp-protocol-version: 2025-11-25\r\nmcp-session-id: {}\r\n", id);
}

void HttpConnection::post(std::string_view body) {
  request_.assign(head_).append("content-length: ").append(std::to_string(body.size()));
  request_.append(END_OF_HEAD).append(body);
  response_.clear();
  must(socket_.write_all(request_));
}

bool HttpConnection::receive() {
  std::array<char, 16384> buffer;
  const std::size_t count = must(socket_.read_some(buffer));
  if (count == 0) throw std::runtime_error("the server has closed a connection");
  response_.append(buffer.data(), count);

  const std::size_t head_size = response_.find(END_OF_HEAD);
  if (head_size == std::string::npos) return false;
  const std::string length(field("content-length"));
  if (length.empty()) return response_.ends_with(LAST_CHUNK);
  // With a head of 100 bytes and a length of 20, the response is complete at 124 bytes, as the
  // separator takes 4.
  return response_.size() >= head_size + END_OF_HEAD.size() + std::stoul(length);
}

std::string_view HttpConnection::exchange(std::string_view body) {
  post(body);
  while (!receive()) {
  }
  return response_;
}

std::string_view HttpConnection::field(std::string_view name) const {
  std::string_view head = response().substr(0, response_.find(END_OF_HEAD));
  const std::size_t start = head.find(name);
  if (start == std::string_view::npos) return {};
  head.remove_prefix(start + name.size() + std::string_view(": ").size());
  // The last field has no line break after it in `head`; find() then gives npos and the rest is
  // taken.
  return head.substr(0, head.find('\r'));
}

}  // namespace corvenna::bench
