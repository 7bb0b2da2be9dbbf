#include "tests/support/raw_node.h"

#include <poll.h>
#include <sys/socket.h>

#include <fmt/format.h>

namespace corvenna {
namespace {

// The numbers of RFC 9113.
enum FrameType : std::uint8_t { Data, Headers, Reset = 3, Settings, Ping = 6, WindowUpdate = 8 };
constexpr std::uint8_t END_STREAM = 1;
constexpr std::uint8_t ACK = 1;
constexpr std::uint8_t END_HEADERS = 4;
constexpr std::size_t PREFACE_SIZE = 24;
constexpr std::size_t FRAME_HEAD_SIZE = 9;
constexpr std::uint32_t INITIAL_WINDOW_SIZE_SETTING = 4;
constexpr std::uint32_t WIDE_WINDOW = 0x7FFF'0000;

Bytes big_endian(std::uint64_t value, int size) {
  Bytes bytes;
  while (size-- > 0) bytes += static_cast<char>(value >> (8 * size));
  return bytes;
}

std::uint32_t from_big_endian(BytesView bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

/// A string literal of RFC 7541, without Huffman coding.
Bytes literal(std::string_view text) {
  constexpr std::size_t PREFIX_MAX = 127;
  Bytes bytes = big_endian(std::min(text.size(), PREFIX_MAX), 1);
  if (text.size() >= PREFIX_MAX) {
    std::size_t rest = text.size() - PREFIX_MAX;
    for (; rest >= 0x80; rest >>= 7) bytes += static_cast<char>(rest | 0x80);
    bytes += static_cast<char>(rest);
  }
  return bytes.append(text);
}

void send(const FileDescriptor& connection, const Frame& frame, std::uint32_t stream) {
  const Bytes bytes = big_endian(frame.payload.size(), 3) + big_endian(frame.type, 1) +
                      big_endian(frame.flags, 1) + big_endian(stream, 4) + frame.payload;
  ::send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

/// Empty if the connection ends first.
Bytes receive(const FileDescriptor& connection, std::size_t size) {
  Bytes bytes(size, '\0');
  if (size == 0 || ::recv(connection.get(), bytes.data(), size, MSG_WAITALL) < std::ssize(bytes)) {
    return {};
  }
  return bytes;
}

}  // namespace

Frame Frame::head() { return headers({{":status", "200"}, {"content-type", "application/grpc"}}); }

Frame Frame::headers(const Fields& fields) {
  Frame frame{Headers, END_HEADERS};
  for (const auto& [name, value] : fields) frame.payload += '\0' + literal(name) + literal(value);
  return frame;
}

Frame Frame::data(Bytes bytes) { return {Data, 0, std::move(bytes)}; }

Frame Frame::message(BytesView bytes) { return data(big_endian(bytes.size(), 5).append(bytes)); }

Frame Frame::reset(std::uint8_t error_code) { return {Reset, 0, big_endian(error_code, 4)}; }

Frame Frame::last() const { return {type, static_cast<std::uint8_t>(flags | END_STREAM), payload}; }

RawNode::RawNode(std::vector<Frame> answer, Then then) : answer_(std::move(answer)), then_(then) {
  const int listener = port_.socket().get();
  ::listen(listener, SOMAXCONN);
  thread_ = std::jthread([this, listener](const std::stop_token& stop) {
    const std::stop_callback close(stop, [listener] { ::shutdown(listener, SHUT_RDWR); });
    while (!stop.stop_requested()) {
      const FileDescriptor connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.get() >= 0) serve(connection, stop);
    }
  });
}

std::string RawNode::address() const { return fmt::format("127.0.0.1:{}", port_.number()); }

void RawNode::serve(const FileDescriptor& connection, const std::stop_token& stop) {
  const std::stop_callback close(stop, [&] { ::shutdown(connection.get(), SHUT_RDWR); });
  receive(connection, PREFACE_SIZE);
  const Bytes window = big_endian(WIDE_WINDOW, 4);
  send(connection, {Settings, 0, big_endian(INITIAL_WINDOW_SIZE_SETTING, 2) + window}, 0);
  send(connection, {WindowUpdate, 0, window}, 0);

  for (Bytes head; !(head = receive(connection, FRAME_HEAD_SIZE)).empty();) {
    const Bytes payload = receive(connection, from_big_endian(head.substr(0, 3)));
    const bool is_ack = (head[4] & ACK) != 0;
    if (head[3] == Settings && !is_ack) send(connection, {Settings, ACK}, 0);
    if (head[3] == Ping && !is_ack) send(connection, {Ping, ACK, payload}, 0);
    if (head[3] != Headers) continue;

    ++call_count_;
    for (const Frame& frame : answer_) send(connection, frame, from_big_endian(head.substr(5)));
    if (then_ == Then::GoOn) continue;
    // Closing with unread input would reset the connection and could lose the answer.
    if (then_ == Then::HangUp) ::shutdown(connection.get(), SHUT_WR);
    pollfd until_closed{connection.get(), POLLRDHUP};
    ::poll(&until_closed, 1, -1);
    return;
  }
}

}  // namespace corvenna
