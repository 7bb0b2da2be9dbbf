/*
 * Plays a gRPC server by writing HTTP/2 frames straight to a socket, which gives tests control
 * over frames, timing and flow control. Both nodes accept one connection at a time on their own
 * thread and do not decode the request's fields. RawNode blocks on reads and sends the same frames
 * for each call. PacedNode alternates between reading what has arrived and sending what is due,
 * within the windows that the client grants.
 */
#include "tests/support/raw_node.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

namespace corvenna {
namespace {

// The numbers of RFC 9113.
enum FrameType : std::uint8_t {
  Data,
  Headers,
  // Values without a number count on from the one above, so the order matters: Settings is 4,
  // GoAway 7 and WindowUpdate 8.
  Reset = 3,
  Settings,
  Ping = 6,
  GoAway,
  WindowUpdate,
};
constexpr std::uint8_t END_STREAM = 1;
// The same bit as END_STREAM; the type of the frame decides which is meant.
constexpr std::uint8_t ACK = 1;
constexpr std::uint8_t END_HEADERS = 4;
constexpr std::size_t PREFACE_SIZE = 24;
constexpr std::size_t FRAME_HEAD_SIZE = 9;
constexpr std::uint32_t INITIAL_WINDOW_SIZE_SETTING = 4;
constexpr std::int64_t DEFAULT_WINDOW = 65'535;
constexpr std::size_t LARGEST_FRAME = 16 << 10;
// Added to the default window of 65,535, this gives exactly 0x7FFFFFFF, the largest window that
// HTTP/2 allows.
constexpr std::uint32_t WIDE_WINDOW = 0x7FFF'0000;

// Keeps the lowest `size` bytes: 258 in two bytes is 01 02. In framed(), five bytes hold the zero
// flag for "not compressed" and the four of the length, so a message of 3 bytes starts with 00 00
// 00 00 03.
Bytes big_endian(std::uint64_t value, int size) {
  Bytes bytes;
  while (size-- > 0) bytes += static_cast<char>(value >> (8 * size));
  return bytes;
}

std::uint32_t from_big_endian(BytesView bytes) {
  std::uint32_t value = 0;
  // Taking each byte as unsigned keeps those from 0x80 up from being sign-extended into the
  // result.
  for (const std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

/// A string literal of RFC 7541, without Huffman coding.
Bytes literal(std::string_view text) {
  // The length has seven bits in the first byte, whose top bit would announce Huffman coding.
  // Longer texts put 127 there and the rest in groups of seven bits, lowest first: 300 leaves 173
  // and becomes 7F AD 01.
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
  // The socket may not block, but all that is sent fits in the windows that the client granted.
  for (BytesView rest = bytes; !rest.empty();) {
    const ssize_t count = ::send(connection.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    // A client that has gone is no error here; the caller learns of it from its next read.
    if (count < 0 && errno != EAGAIN && errno != EINTR) return;
    if (count > 0) rest.remove_prefix(count);
    pollfd writable{connection.get(), POLLOUT};
    if (count <= 0) ::poll(&writable, 1, 100);
  }
}

/// Empty if the connection ends first.
Bytes receive(const FileDescriptor& connection, std::size_t size) {
  Bytes bytes(size, '\0');
  // An empty payload also gives an empty result, so only the read of a frame's head can tell the
  // end of the connection.
  if (size == 0 || ::recv(connection.get(), bytes.data(), size, MSG_WAITALL) < std::ssize(bytes)) {
    return {};
  }
  return bytes;
}

/// A gRPC message with its prefix, uncompressed.
Bytes framed(BytesView message) { return big_endian(message.size(), 5).append(message); }

/// Listens on `port`, and serves one connection after another on a thread of its own until it is
/// asked to stop.
std::jthread serve_in_turn(
    const LoopbackPort& port,
    std::function<void(const FileDescriptor& connection, const std::stop_token& stop)> serve) {
  // Listening starts before the thread does, so clients can connect as soon as this returns. The
  // thread uses the bare descriptor, and `port` must outlive it.
  const int listener = port.socket().get();
  ::listen(listener, SOMAXCONN);
  return std::jthread([listener, serve = std::move(serve)](const std::stop_token& stop) {
    // Shutting the listener down wakes a blocked accept4(), which then fails, and the loop sees
    // the stop request.
    const std::stop_callback close(stop, [listener] { ::shutdown(listener, SHUT_RDWR); });
    while (!stop.stop_requested()) {
      const FileDescriptor connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.get() >= 0) serve(connection, stop);
    }
  });
}

/// Sends the first SETTINGS, with which the client may send without bounds.
void greet(const FileDescriptor& connection) {
  const Bytes window = big_endian(WIDE_WINDOW, 4);
  // The setting covers only the windows of streams. The connection has its own, which only a
  // WINDOW_UPDATE on stream 0 can raise.
  send(connection, {Settings, 0, big_endian(INITIAL_WINDOW_SIZE_SETTING, 2) + window}, 0);
  send(connection, {WindowUpdate, 0, window}, 0);
}

}  // namespace

Frame Frame::head() { return headers({{":status", "200"}, {"content-type", "application/grpc"}}); }

Frame Frame::headers(const Fields& fields) {
  Frame frame{Headers, END_HEADERS};
  // The zero byte marks a field with a literal name that enters no compression table, so the frame
  // can be sent again on any stream or connection.
  for (const auto& [name, value] : fields) frame.payload += '\0' + literal(name) + literal(value);
  return frame;
}

Frame Frame::data(Bytes bytes) { return {Data, 0, std::move(bytes)}; }

Frame Frame::message(BytesView bytes) { return data(framed(bytes)); }

Frame Frame::reset(std::uint8_t error_code) { return {Reset, 0, big_endian(error_code, 4)}; }

Frame Frame::last() const { return {type, static_cast<std::uint8_t>(flags | END_STREAM), payload}; }

RawNode::RawNode(std::vector<Frame> answer, Then then) : answer_(std::move(answer)), then_(then) {
  // The thread reads `answer_` and `then_`, so it starts only once both are set.
  thread_ = serve_in_turn(port_, [this](const FileDescriptor& connection,
                                        const std::stop_token& stop) { serve(connection, stop); });
}

std::string RawNode::address() const { return fmt::format("127.0.0.1:{}", port_.number()); }

void RawNode::serve(const FileDescriptor& connection, const std::stop_token& stop) {
  // Ends a blocked recv() as well as the endless poll() below when the node is stopped.
  const std::stop_callback close(stop, [&] { ::shutdown(connection.get(), SHUT_RDWR); });
  receive(connection, PREFACE_SIZE);
  greet(connection);

  for (Bytes head; !(head = receive(connection, FRAME_HEAD_SIZE)).empty();) {
    const Bytes payload = receive(connection, from_big_endian(head.substr(0, 3)));
    const bool is_ack = (head[4] & ACK) != 0;
    if (head[3] == Settings && !is_ack) send(connection, {Settings, ACK}, 0);
    if (head[3] == Ping && !is_ack) send(connection, {Ping, ACK, payload}, 0);
    if (head[3] != Headers) continue;

    ++call_count_;
    // The answer starts at the request's HEADERS, without waiting for its body.
    for (const Frame& frame : answer_) send(connection, frame, from_big_endian(head.substr(5)));
    if (then_ == Then::GoOn) continue;
    // Closing with unread input would reset the connection and could lose the answer.
    if (then_ == Then::HangUp) ::shutdown(connection.get(), SHUT_WR);
    // Returning would close the socket, so this waits until the client closes its side or the node
    // is stopped.
    pollfd until_closed{connection.get(), POLLRDHUP};
    ::poll(&until_closed, 1, -1);
    return;
  }
}

/// The node's side of one connection, on the node's thread.
class PacedNode::Connection {
 public:
  Connection(PacedNode& node, const FileDescriptor& socket) : node_(node), socket_(socket) {}

  /// Until the client goes, or `stop` is asked for.
  void serve(const std::stop_token& stop) {
    if (receive(socket_, PREFACE_SIZE).empty()) return;
    greet(socket_);
    ::fcntl(socket_.get(), F_SETFL, ::fcntl(socket_.get(), F_GETFL) | O_NONBLOCK);
    while (!stop.stop_requested() && read_frames()) {
      // Reading comes first, so that new windows and resets count before anything is sent. The
      // short poll keeps a paced reply flowing; the longer one still notices a stop request or
      // `going_on_` when the client is silent.
      const bool pacing = send_due();
      pollfd readable{socket_.get(), POLLIN};
      ::poll(&readable, 1, pacing ? 2 : 20);
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct Reply {
    Plan plan;
    Bytes framed;
    std::size_t sent = 0;
    std::int64_t window = 0;
    Clock::time_point start;
    bool paused = false;
  };

  /// False once the client has gone.
  bool read_frames() {
    char buffer[64 << 10];
    while (true) {
      const ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, 0);
      if (count == 0) return false;
      if (count < 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return false;
        break;
      }
      input_.append(buffer, count);
    }
    // Only whole frames are acted on; a partial one stays in `input_` until the rest arrives.
    while (input_.size() >= FRAME_HEAD_SIZE) {
      const std::size_t size = from_big_endian(BytesView(input_).substr(0, 3));
      if (input_.size() < FRAME_HEAD_SIZE + size) break;
      const auto type = static_cast<std::uint8_t>(input_[3]);
      const bool is_ack = (input_[4] & ACK) != 0;
      // The top bit of a stream number is reserved and must be ignored.
      const std::uint32_t stream = from_big_endian(BytesView(input_).substr(5, 4)) & 0x7FFF'FFFF;
      const Bytes payload = input_.substr(FRAME_HEAD_SIZE, size);
      input_.erase(0, FRAME_HEAD_SIZE + size);
      if (type == GoAway) return false;
      act_on(type, is_ack, stream, payload);
    }
    return true;
  }

  void act_on(std::uint8_t type, bool is_ack, std::uint32_t stream, BytesView payload) {
    if (type == Settings && !is_ack) {
      for (std::size_t at = 0; at + 6 <= payload.size(); at += 6) {
        if (from_big_endian(payload.substr(at, 2)) != INITIAL_WINDOW_SIZE_SETTING) continue;
        const std::int64_t window = from_big_endian(payload.substr(at + 2, 4));
        // A new initial window shifts the open streams by the difference, possibly below zero.
        // After 60,000 of 65,535 bytes, a change to 10,000 takes a window from 5,535 to -50,000,
        // and updates must lift it above zero before data flows again.
        for (auto& [id, reply] : replies_) reply.window += window - initial_window_;
        initial_window_ = window;
      }
      send(socket_, {Settings, ACK}, 0);
    } else if (type == Ping && !is_ack) {
      send(socket_, {Ping, ACK, Bytes(payload)}, 0);
    } else if (type == WindowUpdate) {
      const std::int64_t increment = from_big_endian(payload) & 0x7FFF'FFFF;
      if (stream == 0) {
        window_ += increment;
      } else if (const auto reply = replies_.find(stream); reply != replies_.end()) {
        reply->second.window += increment;
      }
    } else if (type == Reset) {
      // A finished reply is no longer in the map, so a late reset does not count as a
      // cancellation.
      if (replies_.erase(stream) > 0) ++node_.cancelled_count_;
    } else if (type == Headers && !seen_.contains(stream)) {
      seen_.insert(stream);
      Plan plan = node_.plan_(node_.call_count_++);
      // The message is framed before the plan is moved into the reply.
      Bytes message = framed(plan.message);
      replies_.emplace(
          stream, Reply{std::move(plan), std::move(message), 0, initial_window_, Clock::now()});
      send(socket_, Frame::head(), stream);
    }
  }

  /// Sends what is due, and says whether more will be due without a word from the client.
  bool send_due() {
    bool pacing = false;
    const Clock::time_point now = Clock::now();
    for (auto entry = replies_.begin(); entry != replies_.end();) {
      auto& [stream, reply] = *entry;
      std::size_t due = reply.framed.size();
      // `pause_at` counts the five bytes of the gRPC prefix too. A message of 100 bytes makes 105,
      // and a pause at 50 holds the reply there until `going_on_` is set.
      if (!node_.going_on_ && reply.plan.pause_at < due) due = reply.plan.pause_at;
      if (reply.plan.bytes_per_second > 0) {
        // The rate applies to the whole time since the start: at 1,000 bytes per second, 250 are
        // due after 0.25 s, so with 200 sent another 50 follow. Time spent paused or without a
        // window is caught up in a burst.
        const double seconds = std::chrono::duration<double>(now - reply.start).count();
        const auto paced =
            static_cast<std::size_t>(seconds * static_cast<double>(reply.plan.bytes_per_second));
        if (paced < due) {
          due = paced;
          pacing = true;
        }
      }
      while (reply.sent < due && reply.window > 0 && window_ > 0) {
        const auto room = static_cast<std::size_t>(std::min(reply.window, window_));
        // With 50,000 bytes due, 30,000 in the stream's window and 20,000 in the connection's,
        // this sends 16,384 and then 3,616.
        const std::size_t count = std::min({due - reply.sent, room, LARGEST_FRAME});
        send(socket_, Frame::data(reply.framed.substr(reply.sent, count)), stream);
        reply.sent += count;
        reply.window -= static_cast<std::int64_t>(count);
        window_ -= static_cast<std::int64_t>(count);
      }
      // Checked before the pause, so a pause at or past the end of the reply is never counted.
      if (reply.sent == reply.framed.size()) {
        send(socket_, Frame::headers({{"grpc-status", "0"}}).last(), stream);
        ++node_.finished_count_;
        // erase() returns the next entry, hence the `continue` past the increment.
        entry = replies_.erase(entry);
        continue;
      }
      if (!reply.paused && reply.sent == reply.plan.pause_at) {
        reply.paused = true;
        ++node_.paused_count_;
      }
      ++entry;
    }
    return pacing;
  }

  PacedNode& node_;
  const FileDescriptor& socket_;
  Bytes input_;
  std::int64_t window_ = DEFAULT_WINDOW;
  std::int64_t initial_window_ = DEFAULT_WINDOW;
  std::map<std::uint32_t, Reply> replies_;
  // Keeps the streams whose replies have been sent or cancelled as well.
  std::set<std::uint32_t> seen_;
};

PacedNode::PacedNode(std::function<Plan(std::size_t call)> plan) : plan_(std::move(plan)) {
  thread_ =
      serve_in_turn(port_, [this](const FileDescriptor& connection, const std::stop_token& stop) {
        // Windows and replies start afresh with each connection, while the counts belong to the
        // node and go on.
        Connection(*this, connection).serve(stop);
      });
}

std::string PacedNode::address() const { return fmt::format("127.0.0.1:{}", port_.number()); }

}  // namespace corvenna
