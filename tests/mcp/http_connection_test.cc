/*
 * Drives a server in this process with hand-written bytes over TCP, to see how it treats broken
 * framing, stalled or vanished clients and full queues. Helpers write HTTP/1 heads and HTTP/2
 * frames, and what returns is matched as text or split into frames. Settings must be changed
 * before the server starts. Where a session is needed, start() opens it with its own client, and
 * raw connections reuse it in either version.
 */
#include <ranges>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "mcp/http/protocol.h"
#include "tests/mcp/http_fixture.h"
#include "tests/support/tcp_client.h"

namespace corvenna::mcp {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using namespace std::literals;

class HttpConnectionTest : public HttpFixture {
 protected:
  /// The head of a POST in the session, but for the line that ends it.
  std::string post_head(std::size_t length, std::string_view first_line = "POST / HTTP/1.1") const {
    // Callers have to append the empty line and the body, after any fields of their own. The
    // length is stated as given, even if less is sent.
    return fmt::format(
        "{}\r\nHost: localhost\r\nContent-Type: application/json\r\nMcp-Session-Id: {}\r\n"
        "Content-Length: {}\r\n",
        first_line, session, length);
  }

  /// A whole head of a POST in the session, in HPACK: the method, the authority and the content
  /// type by their numbers in its static table, then the session.
  Bytes compressed_post_head() const {
    // None of these fields enters the dynamic table, so the same head can be repeated on stream
    // after stream. Index 31, content-type, overflows its four bits: 15 in 0F, then 16 in the
    // first 10. The second 10 is the length of the value, and the literal breaks after it because
    // the escape would swallow the "a" that follows. The suffix keeps the zero byte, and 20
    // announces the 32 digits of the session.
    return "\x83\x01\x09localhost\x0F\x10\x10"
           "application/json\0\x0E"
           "mcp-session-id\x20"s +
           session;
  }

  /// What the server says before it closes the connection.
  std::string say(std::string_view bytes) const {
    // Returns when the server has closed, so a call is also a check that it does close.
    const TcpClient connection(port);
    connection.send(bytes);
    return connection.receive_to_end();
  }

  const std::string ping_text = request("1", "ping");
};

// The iterator's own descriptor is counted too, so compare two counts rather than trust one.
// Client and server share this process: a live connection adds two, one for each end.
std::ptrdiff_t open_descriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

enum class FrameType : char { Data = 0, Headers = 1, Reset = 3, Settings = 4, GoAway = 7 };

constexpr char END_STREAM = 1;
constexpr char END_HEADERS = 4;

/// An HTTP/2 frame of less than 256 bytes.
Bytes frame(FrameType type, char flags, std::uint32_t stream, BytesView payload) {
  // Only the lowest of the three length bytes is filled; 300 bytes would be announced as 44.
  const auto size = static_cast<char>(payload.size());
  Bytes bytes{0, 0, size, std::to_underlying(type), flags};
  for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(stream >> shift);
  return bytes.append(payload);
}

struct Frame {
  FrameType type;
  std::uint32_t stream;
  Bytes payload;
};

/// The frames in what a server sent.
std::vector<Frame> frames_in(BytesView bytes) {
  constexpr std::size_t HEAD_SIZE = 9;
  // Highest byte first, from what is left of the input. Without the cast, a signed char from 0x80
  // on would set all upper bits.
  const auto number = [&](std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (const char byte : bytes.substr(at, size)) value = value << 8 | std::uint8_t(byte);
    return value;
  };
  std::vector<Frame> frames;
  while (bytes.size() >= HEAD_SIZE) {
    const std::size_t size = number(0, 3);
    frames.push_back(
        {FrameType(bytes[3]), number(5, 4) & 0x7FFFFFFF, Bytes(bytes.substr(HEAD_SIZE, size))});
    // Removing more than there is would be undefined, which a last frame cut short would otherwise
    // cause.
    bytes.remove_prefix(std::min(bytes.size(), HEAD_SIZE + size));
  }
  return frames;
}

TEST_F(HttpConnectionTest, ReportsAnAddressInUse) {
  start_server();
  const auto served =
      wait_for(runtime.start(serve_http(handler, {asio::ip::address_v4::loopback(), port})));
  EXPECT_EQ(served.error().message, "Address already in use (os error 98)");
}

TEST_F(HttpConnectionTest, ClosesAfterWhatCannotBeFollowed) {
  start(HttpVersion::Http1);
  // The second case differs from the HTTP/2 preface in its XX, so it is answered as HTTP/1. The
  // last two are well-formed and take their host from the target: a permitted one gets as far as
  // the method check, a foreign one does not. They close because HTTP/1.0 does so by default and
  // the other asks for it.
  const std::pair<std::string, std::string_view> cases[] = {
      {"nonsense\r\n\r\n", "400"},
      {"PRI * HTTP/2.0\r\n\r\nXX\r\n\r\n", "400"},
      {post_head(2) + "Content-Length: 3\r\n\r\n{}", "400"},
      {"GET / HTTP/1.1\r\nCookie: " + std::string(1 << 20, 'x'), "431"},
      {post_head(MAX_MESSAGE_SIZE + 1) + "Expect: 100-continue\r\n\r\n", "413"},
      {"PUT http://localhost:1/ HTTP/1.0\r\n\r\n", "405"},
      {"PUT http://example.com/ HTTP/1.1\r\nConnection: close\r\n\r\n", "403"},
  };
  for (const auto& [bytes, status] : cases) {
    EXPECT_THAT(say(bytes), StartsWith(fmt::format("HTTP/1.1 {} ", status))) << bytes.substr(0, 40);
  }
  EXPECT_THAT(say(std::string(HTTP2_PREFACE) + std::string(100, '\xFF')), Not(HasSubstr("HTTP")));
  EXPECT_EQ(client->exchange(ping()).status, 200);
}

TEST_F(HttpConnectionTest, ServesNothingAfterABodyWhoseEndItCannotFind) {
  start(HttpVersion::Http1);
  // If the first body were taken to be empty, this would be served as a request of its own.
  const std::string listing = request("1", "tools/list");
  const std::string smuggled = post_head(listing.size()) + "\r\n" + listing;
  const int listings = handler.listings();
  // What marks an end is chunked alone, once, and with no Content-Length beside it. The values
  // with a line break in them add a second header line, since fields may be spread or contradict
  // each other that way.
  for (const std::string_view codings :
       {"identity", "chunked, identity", "xchunked", "", "chunked, chunked", "gzip, chunked",
        "chunked\r\nTransfer-Encoding: identity", "identity\r\nTransfer-Encoding: chunked",
        "chunked\r\nContent-Length: 0"}) {
    const std::string head = fmt::format(
        "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
        "Mcp-Session-Id: {}\r\nTransfer-Encoding: {}\r\n\r\n",
        session, codings);
    const std::string said = say(head + smuggled);
    EXPECT_THAT(said, StartsWith("HTTP/1.1 400 ")) << codings;
    // The search starts at 1 to pass over the first status line; a second one would answer the
    // inner request.
    EXPECT_EQ(said.find("HTTP/1.1", 1), std::string::npos) << codings;
  }
  EXPECT_EQ(handler.listings(), listings);

  const std::string chunked = fmt::format("{:x}\r\n{}\r\n0\r\n\r\n", listing.size(), listing);
  const std::string head = fmt::format(
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
      "Mcp-Session-Id: {}\r\nTransfer-Encoding:  CHUNKED \r\nConnection: close\r\n\r\n",
      session);
  EXPECT_THAT(say(head + chunked), AllOf(StartsWith("HTTP/1.1 200 "), HasSubstr("\"tools\"")));
}

TEST_F(HttpConnectionTest, AsksForTheBodyAndTakesItByteByByte) {
  start(HttpVersion::Http1);
  const TcpClient connection(port);
  for (const char byte : post_head(ping_text.size()) + "Expect: 100-continue\r\n\r\n") {
    connection.send({&byte, 1});
  }
  EXPECT_EQ(connection.receive(), "HTTP/1.1 100 Continue\r\n\r\n");
  for (const char byte : ping_text) connection.send({&byte, 1});
  connection.finish_sending();
  EXPECT_THAT(connection.receive_to_end(), HasSubstr(pong("1")));
}

TEST_F(HttpConnectionTest, StreamsWithoutChunksToAnOldClientThatHasFinishedSending) {
  start(HttpVersion::Http1);
  const std::string call = call_request("1", "stall");
  const TcpClient connection(port);
  connection.send(post_head(call.size(), "POST / HTTP/1.0") + "\r\n" + call);
  connection.finish_sending();
  // HTTP/1.0 has no chunked coding, so closing marks the end of the body. This much must arrive
  // while the tool still waits.
  EXPECT_THAT(connection.receive(), AllOf(Not(HasSubstr("chunked")), EndsWith("retry: 3000\n\n")));
  handler.release();
  EXPECT_EQ(connection.receive_to_end(), "data: " + empty_echo("1") + "\n\n");
}

TEST_F(HttpConnectionTest, ClosesOnAClientThatStalls) {
  settings.request_timeout = SOON;
  start_server();
  const std::string stalled_body =
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
      "Content-Length: 9\r\n\r\n{";
  for (const std::string& bytes : {std::string(), std::string("GET / HT"), stalled_body}) {
    EXPECT_EQ(say(bytes), "");
  }
  say(HTTP2_PREFACE);
}

TEST_F(HttpConnectionTest, ClosesAConnectionWhoseClientTakesNothingWhileOutputWaits) {
  constexpr int MANY = 32;  // Answers, far more than sockets hold.
  settings.send_timeout = 20 * SOON;
  settings.keep_alive = SOON;
  start(HttpVersion::Http1);
  const auto descriptors = open_descriptors();
  const std::string listing = request("1", "tools/list");
  const auto pipeline = [&](const TcpClient& connection, int count) {
    std::string bytes;
    for (int sent = 1; sent <= count; ++sent) {
      bytes += post_head(listing.size()) + (sent == count ? "Connection: close\r\n" : "") + "\r\n" +
               listing;
    }
    connection.send(bytes);
  };
  const auto send = [&](HttpClient& connection, int count) {
    HttpClient::Ticket last = 0;
    for (int sent = 0; sent < count; ++sent) last = connection.send(post(listing));
    return last;
  };

  // These have nothing to send but keep-alives.
  const auto listener = HttpClient::connect(port, HttpVersion::Http2);
  listener->send(HttpRequest::mcp("GET", session));
  const auto caller = HttpClient::connect(port, HttpVersion::Http1);
  const auto calling = caller->send(post(call_request("2", "stall")));

  const TcpClient idle(port);
  pipeline(idle, MANY);
  const auto idle_http2 = HttpClient::connect(port, HttpVersion::Http2);
  const auto idle_ticket = send(*idle_http2, MANY);
  {
    const TcpClient slow(port);
    slow.limit_receive_buffer(64 << 10);
    pipeline(slow, 1);
    const auto slow_http2 = HttpClient::connect(port, HttpVersion::Http2);
    const auto slow_ticket = send(*slow_http2, 1);

    // So slow that a write of the server's lasts longer than the time its client has.
    std::string received;
    for (Bytes bytes = slow.receive(); !bytes.empty(); bytes = slow.receive()) {
      received += bytes;
      // The counter starts anew in each round. The predicate refuses its first look and accepts
      // its second, so a round takes part of the answer and not the whole.
      slow_http2->receive(slow_ticket,
                          [reads = 0](const HttpResponse&) mutable { return reads++ > 0; });
      std::this_thread::sleep_for(settings.send_timeout / 3);
    }
    EXPECT_THAT(received, HasSubstr("\"tools\""));
    EXPECT_TRUE(slow_http2->receive(slow_ticket).complete);
  }
  // Only those that take nothing have been let go.
  EXPECT_TRUE(eventually([&] { return open_descriptors() == descriptors + 6; }));
  // The six descriptors are both ends of the listener's and the caller's connections, and the
  // client ends of the two idle ones, whose server ends are gone. The slow pair was closed with
  // its block.
  handler.release();
  EXPECT_EQ(caller->receive(calling).event_data(), empty_echo("2"));

  // Splitting at 32 answers would give 33 pieces; fewer show that the connection was cut before
  // the last.
  EXPECT_LT(std::ranges::distance(std::views::split(idle.receive_to_end(), "HTTP/1.1 200"sv)),
            MANY + 1);
  EXPECT_FALSE(idle_http2->receive(idle_ticket).complete);
}

TEST_F(HttpConnectionTest, KeepsNoDescriptorOfAVanishedClient) {
  // With an hour for both, neither a failed keep-alive nor a timeout can reveal a lost client
  // during the test; the server has to notice the closing itself.
  settings.keep_alive = std::chrono::hours(1);
  settings.request_timeout = std::chrono::hours(1);
  start(HttpVersion::Http1);
  const auto before = open_descriptors();
  for (const auto version : {HttpVersion::Http1, HttpVersion::Http2}) {
    const auto listener = HttpClient::connect(port, version);
    listener->receive(listener->send(HttpRequest::mcp("GET", session)),
                      [](const HttpResponse& response) { return !response.body.empty(); });
  }
  TcpClient(port).send(post_head(100) + "\r\n{");
  EXPECT_EQ(HttpClient::connect(port, HttpVersion::Http1)->exchange(ping()).status, 200);
  EXPECT_TRUE(eventually([&] { return open_descriptors() == before; }));
}

TEST_F(HttpConnectionTest, RefusesAStreamRatherThanHoldEverMoreBodies) {
  // POST, then the authority and the content type by their numbers in HPACK's static table.
  constexpr BytesView HEAD =
      "\x83\x01\x09localhost\x0F\x10\x10"
      "application/json";
  const Bytes refused_stream{0, 0, 0, 7};
  settings.max_body_size = 100;
  start_server();

  Bytes bytes = Bytes(HTTP2_PREFACE) + frame(FrameType::Settings, 0, 0, "");
  // Without END_STREAM these bodies stay unfinished and must be held. Streams 1 and 3 come to 200
  // bytes; the third body is the one refused.
  for (const char stream : Bytes{1, 3, 5}) {
    bytes += frame(FrameType::Headers, END_HEADERS, stream, HEAD);
    bytes += frame(FrameType::Data, 0, stream, Bytes(100, ' '));
  }
  const TcpClient connection(port);
  connection.send(bytes);
  connection.finish_sending();
  EXPECT_THAT(connection.receive_to_end(),
              AllOf(HasSubstr(frame(FrameType::Reset, 0, 5, refused_stream)),
                    Not(HasSubstr(frame(FrameType::Reset, 0, 3, refused_stream)))));
}

TEST_F(HttpConnectionTest, EndsTheConnectionOnAStreamThatCannotBeOpenedAnyLonger) {
  start(HttpVersion::Http1);
  const std::string listing = request("1", "tools/list");
  const Bytes head = compressed_post_head();
  // Opening a stream closes the lower ones never used, so 3 after 5, or 5 after 7, is an error of
  // the whole connection. In the last case stream 1 was opened before, and its second head must
  // not affect stream 9.
  const struct {
    Bytes streams;  ///< Each gets a head; the last of them decides.
    bool is_fault;
  } cases[] = {{{5, 3}, true}, {{1, 7, 5}, true}, {{1, 3, 1}, false}};

  int listings = handler.listings();
  for (const auto& [streams, is_fault] : cases) {
    Bytes bytes = Bytes(HTTP2_PREFACE) + frame(FrameType::Settings, 0, 0, "");
    for (const char stream : streams) bytes += frame(FrameType::Headers, END_HEADERS, stream, head);
    bytes += frame(FrameType::Headers, END_HEADERS, 9, head);
    bytes += frame(FrameType::Data, END_STREAM, 9, listing);
    const TcpClient connection(port);
    connection.send(bytes);
    connection.finish_sending();

    bool has_protocol_error = false;
    bool answers = false;
    for (const Frame& frame : frames_in(connection.receive_to_end())) {
      // A GOAWAY holds the last stream, then the error code, where 1 is PROTOCOL_ERROR. The suffix
      // keeps the zero bytes in the comparison.
      has_protocol_error |=
          frame.type == FrameType::GoAway && frame.payload.substr(4, 4) == "\0\0\0\1"sv;
      answers |= frame.stream == 9;
    }
    EXPECT_EQ(has_protocol_error, is_fault) << testing::PrintToString(streams);
    EXPECT_EQ(answers, !is_fault) << testing::PrintToString(streams);
    if (!is_fault) ++listings;
    EXPECT_EQ(handler.listings(), listings);
  }
}

TEST_F(HttpConnectionTest, AnswersPingBesideStalledCallsAndStartsTheRestInTurn) {
  start(HttpVersion::Http2);
  std::vector<HttpClient::Ticket> calls(MAX_RUNNING_CALLS + 100);
  for (auto& call : calls) call = client->send(post(call_request("2", "stall")));
  // Exactly the limit, so the other 100 are waiting, and the ping is answered with no place free.
  ASSERT_TRUE(handler.reaches_running(MAX_RUNNING_CALLS));
  EXPECT_EQ(client->exchange(ping()).event_data(), pong("1"));
  handler.release();
  for (const auto call : calls) ASSERT_EQ(client->receive(call).event_data(), empty_echo("2"));
}

TEST_F(HttpConnectionTest, ACallThatIsResetMakesRoomForAnother) {
  constexpr std::uint32_t CALLS = MAX_RUNNING_CALLS;
  const Bytes cancel{0, 0, 0, 8};
  start(HttpVersion::Http1);
  const Bytes head = compressed_post_head();
  const std::string stall = call_request("2", "stall");

  // Half as many again as may run; streams have odd numbers.
  Bytes bytes = Bytes(HTTP2_PREFACE) + frame(FrameType::Settings, 0, 0, "");
  // Were the limit 4, this would open streams 1 to 11: six calls, of which four run and two wait.
  for (std::uint32_t stream = 1; stream < 3 * CALLS; stream += 2) {
    bytes += frame(FrameType::Headers, END_HEADERS, stream, head);
    bytes += frame(FrameType::Data, END_STREAM, stream, stall);
  }
  const TcpClient connection(port);
  connection.send(bytes);
  ASSERT_TRUE(handler.reaches_running(CALLS));
  bytes.clear();
  // With 4 again, streams 1 and 3 are reset. Their tools keep running, so the two calls that move
  // up raise the count from four to six, or 3 * 4 / 2.
  for (std::uint32_t stream = 1; stream < CALLS; stream += 2) {
    bytes += frame(FrameType::Reset, 0, stream, cancel);
  }
  connection.send(bytes);
  // Those calls go on, and the others start beside them.
  EXPECT_TRUE(handler.reaches_running(3 * CALLS / 2));
  handler.release();
}

}  // namespace
}  // namespace corvenna::mcp
