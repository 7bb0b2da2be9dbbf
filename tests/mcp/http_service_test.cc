/*
 * Checks the HTTP service through a complete client, with each test run once over HTTP/1 and once
 * over HTTP/2. A test adjusts the settings, calls start(), and sends requests in the session that
 * this opened. Sessions are not tied to connections, so a second client can cancel, delete or
 * outlast what the first began, while the handler's counts show what really runs.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/mcp/http_fixture.h"

namespace corvenna::mcp {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// The status stays 0 until a head has come; passed to receive(), this returns while the body is
// still open.
bool has_head(const HttpResponse& response) { return response.status != 0; }

bool has_two_keep_alives(const HttpResponse& response) {
  return response.body.contains(":\n\n:\n\n");
}

class HttpServiceTest : public HttpFixture, public testing::WithParamInterface<HttpVersion> {
 protected:
  void start() { HttpFixture::start(GetParam()); }
  std::unique_ptr<HttpClient> connect() const { return HttpClient::connect(port, GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Versions, HttpServiceTest,
                         testing::Values(HttpVersion::Http1, HttpVersion::Http2));

TEST_P(HttpServiceTest, AnswersInAnEventStream) {
  start();
  EXPECT_THAT(session, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(open_session(), session);

  const HttpResponse response = client->exchange(post(call_request("7", "echo")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.fields.at("content-type"), "text/event-stream");
  EXPECT_EQ(response.body, "retry: 3000\n\ndata: " + empty_echo("7") + "\n\n");

  const std::string text(3 << 20, 'x');
  const auto large = post(call_request("8", "echo", fmt::format(R"({{"text":"{}"}})", text)));
  EXPECT_EQ(parse_json(client->exchange(large.without("content-length")).event_data())
                .value()["result"]["structuredContent"]["text"],
            text);

  // This version allows batches, unlike the one agreed before. post() reads the member, so later
  // requests go to the new session.
  session = open_session("2025-03-26");
  EXPECT_EQ(client->exchange(post("[" + request("1", "ping") + "]")).event_data(),
            "[" + pong("1") + "]");
}

TEST_P(HttpServiceTest, GivesEachRequestItsStatus) {
  settings.max_body_size = 1000;
  start();
  const HttpRequest get = HttpRequest::mcp("GET", session);
  const HttpRequest remove = HttpRequest::mcp("DELETE", session);
  // Padded with blanks, which JSON permits at the end, to exactly the 1000 bytes allowed; one more
  // blank below is too much.
  const HttpRequest largest = post(fmt::format("{:1000}", request("1", "ping")));
  const HttpRequest too_large = post(largest.body + std::string(2 << 20, ' '));
  // Without a body, a row checks the status alone; an empty string demands that the body be empty.
  const struct {
    HttpRequest request;
    int status;
    std::optional<std::string> body;
  } cases[] = {
      {ping().with("host", "LOCALHOST:9999"), 200},
      {ping().with("host", "127.0.0.1"), 200},
      {ping().with("host", "[::1]:8080"), 200},
      {ping().with("origin", "https://example.com"), 200},
      {ping().without("host"), 400, "Bad Request: missing Host header"},
      {ping().with("host", "löcalhost"), 400, "Bad Request: Invalid Host header encoding"},
      {ping().with("host", "localhost/x"), 400, "Bad Request: Invalid Host header"},
      {ping().with("host", "localhost:x"), 400, "Bad Request: Invalid Host header"},
      {ping().with("host", "[::1"), 400, "Bad Request: Invalid Host header"},
      {ping().with("host", "127.0.0.2"), 403, "Forbidden: Host header is not allowed"},
      {ping().with("host", "127.0.0.1.example.com"), 403},
      {ping().with("host", "localhost:80@example.com"), 403},
      {HttpRequest::mcp("OPTIONS", session), 405},
      {HttpRequest::mcp("HEAD", session), 405, ""},
      {ping().with("content-type", "Application/JSON; charset=utf-8"), 200},
      {ping().with("content-type", "text/plain; application/json"), 415},
      {ping().without("content-type"), 415},
      {ping().with("accept", "*/*;q=0.8"), 200},
      {ping().with("accept", "application/json"), 406},
      {get.with("accept", "application/json"), 406},
      {post(cancellation("1")), 202, ""},
      {post(pong("1")), 202, ""},
      {ping().without("mcp-session-id"), 400},
      {get.without("mcp-session-id"), 400},
      {remove.without("mcp-session-id"), 400},
      {post(initialize_request()), 400},
      {post("{"), 400},
      {post("[" + request("1", "ping") + "]"), 400},
      {ping().with("mcp-protocol-version", "2024-11-05"), 200},
      {ping().with("mcp-protocol-version", "1999-01-01"), 400},
      {ping().with("mcp-session-id", "x"), 404, "Not Found: Session not found"},
      {post("{").with("mcp-session-id", "x").with("mcp-protocol-version", "1"), 404},
      {get.with("mcp-session-id", "x"), 404},
      {largest, 200},
      {post(largest.body + " ").without("content-length"), 413},
      {too_large, 413},
      {remove, 200, ""},
      {remove, 404},
      {ping(), 404},
  };
  // The order of the rows matters: the first removal ends the session, so the same request and the
  // ping after it get 404. An unknown session also gives 404 when the version and the JSON are bad
  // as well, so it is checked before them.
  for (int row = 0; const auto& [request, status, body] : cases) {
    SCOPED_TRACE(row++);
    const HttpResponse response = connect()->exchange(request);
    EXPECT_TRUE(response.complete);
    EXPECT_EQ(response.status, status);
    if (body) EXPECT_EQ(response.body, *body);
  }
}

TEST_P(HttpServiceTest, AFailedHandshakeOpensNoSession) {
  start();
  const auto response = client->exchange(HttpRequest::mcp("POST", "", request("1", "initialize")));
  EXPECT_THAT(response.event_data(), HasSubstr("-32602"));
  EXPECT_FALSE(response.fields.contains("mcp-session-id"));
}

TEST_P(HttpServiceTest, SendsKeepAlivesUntilASlowAnswerComes) {
  settings.keep_alive = SOON;
  start();
  const auto call = client->send(post(call_request("2", "stall")));
  // The whole body has to match, so no event has slipped in between the keep-alives. The stream
  // stays open, and the later receive() collects the answer.
  EXPECT_THAT(client->receive(call, has_two_keep_alives).body,
              MatchesRegex("retry: 3000\n\n(:\n\n)+"));
  handler.release();
  EXPECT_EQ(client->receive(call).event_data(), empty_echo("2"));
  EXPECT_EQ(client->exchange(ping()).event_data(), pong("1"));
}

TEST_P(HttpServiceTest, ACancelledCallEndsItsStreamWithoutAnEvent) {
  start();
  const auto call = client->send(post(call_request("2", "stall")));
  // Sent earlier, the cancellation could overtake the call and find nothing to cancel.
  ASSERT_TRUE(handler.reaches_running(1));
  EXPECT_EQ(connect()->exchange(post(cancellation("2"))).status, 202);
  EXPECT_EQ(client->receive(call).body, "retry: 3000\n\n");
}

TEST_P(HttpServiceTest, DeletingASessionEndsItsCallsAndStreamsAlone) {
  start();
  const auto other = connect();
  // A session of its own with the same id 2, to show that the deletion goes by session and not by
  // id.
  const auto kept =
      other->send(HttpRequest::mcp("POST", open_session(), call_request("2", "stall")));
  const auto listener = client->send(HttpRequest::mcp("GET", session));
  EXPECT_FALSE(client->receive(listener, has_head).complete);
  auto dropped = connect();
  dropped->receive(dropped->send(post(call_request("2", "stall"))), has_head);
  // The client leaves but its call goes on, which is why two are still running below.
  dropped.reset();
  ASSERT_TRUE(handler.reaches_running(2));

  EXPECT_EQ(connect()->exchange(HttpRequest::mcp("DELETE", session)).status, 200);
  EXPECT_TRUE(client->receive(listener).complete);
  // The call without a client has ended along with its session; the one left belongs to the other
  // session.
  EXPECT_TRUE(handler.reaches_running(1));
  handler.release();
  EXPECT_EQ(other->receive(kept).event_data(), empty_echo("2"));
}

TEST_P(HttpServiceTest, ASessionExpiresUnlessAClientAwaitsAnAnswer) {
  settings.session_idle = std::chrono::seconds(2);
  settings.keep_alive = SOON;
  start();
  auto waiting = connect();
  waiting->send(post(call_request("2", "stall")));
  ASSERT_TRUE(handler.reaches_running(1));

  // A younger session, with nothing but a listener, is the first to expire.
  const std::string idle = open_session();
  // Returns when the idle session expires and its stream ends: a listener does not keep a session
  // alive. The older session has then passed the same two seconds, yet the next ping but one finds
  // it, thanks to the waiting call.
  EXPECT_TRUE(client->exchange(HttpRequest::mcp("GET", idle)).complete);
  EXPECT_EQ(client->exchange(ping().with("mcp-session-id", idle)).status, 404);
  EXPECT_EQ(client->exchange(ping()).status, 200);

  waiting.reset();
  // Nothing was released, so the count can fall to zero only because the session expired and ended
  // its call.
  EXPECT_TRUE(handler.reaches_running(0));
  EXPECT_EQ(client->exchange(ping()).status, 404);
}

TEST_P(HttpServiceTest, TakesNoMoreRequestsWhileTheClientDoesNotRead) {
  // Twice the limit, which leaves room for what the sockets hold.
  constexpr int HELD = 2 * MAX_UNSENT_BYTES / LISTING_SIZE;
  start();
  // Twice as many requests as may be answered unread. Were the limit for unsent bytes 4 MiB, HELD
  // would be 8 and 16 requests would be sent, of which at most 8 may reach the handler before the
  // client reads.
  std::vector<HttpClient::Ticket> tickets(2 * HELD);
  for (auto& ticket : tickets) ticket = client->send(post(request("1", "tools/list")));
  EXPECT_EQ(connect()->exchange(ping()).status, 200);
  EXPECT_EQ(client->receive(tickets.front(), has_head).status, 200);
  EXPECT_LE(handler.listings(), HELD);
  // Reading makes room again, so the requests held back are all answered in the end. The
  // description alone has LISTING_SIZE bytes, hence the strict comparison.
  for (const auto ticket : tickets) ASSERT_GT(client->receive(ticket).body.size(), LISTING_SIZE);
}

}  // namespace
}  // namespace corvenna::mcp
