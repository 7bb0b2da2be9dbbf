/*
 * Feeds messages straight into a session, with no transport between, and compares the lines it
 * answers with. A message is parsed, handed over with a callback, and its answer awaited through a
 * future; an empty line stands for no answer. Whether the session may go on is kept from the
 * latest message in a member, which tests read after asking.
 */
#include "mcp/session.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/mcp/fake_handler.h"
#include "tests/support/async.h"

namespace corvenna::mcp {
namespace {

using testing::HasSubstr;

class SessionTest : public testing::Test {
 protected:
  // The callback owns the promise and has to be called exactly once: a second call would throw,
  // and none would leave the future with a broken promise. Batches are looked up for each message
  // because the version agreed on decides whether they are allowed.
  std::future<std::string> send(std::string_view text) {
    std::promise<std::string> promise;
    auto answer = promise.get_future();
    handshake = session->receive(
        parse_payload(text, session->batches()),
        [promise = std::move(promise)](std::string line) mutable {
          promise.set_value(std::move(line));
        },
        nullptr);
    return answer;
  }

  std::string ask(std::string_view text) { return wait_for(send(text)); }

  // Destroys the old session and begins one that has not been initialized; the handler and its
  // counts stay.
  void reopen() { session.emplace(handler, runtime.make_strand()); }
  void SetUp() override { reopen(); }

  FakeHandler handler;
  Runtime runtime;
  std::optional<Session> session;
  std::expected<void, std::string> handshake;
};

TEST_F(SessionTest, SettlesTheVersion) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"}, {"2025-06-18", "2025-06-18"},
      {"2025-11-25", "2025-11-25"}, {"2026-07-28", "2025-11-25"}, {"", "2025-11-25"},
  };
  for (const auto& [asked, settled] : cases) {
    reopen();
    EXPECT_EQ(ask(initialize_request(asked)),
              fmt::format(R"({{"id":0,"jsonrpc":"2.0","result":{{"capabilities":{{"tools":{{}}}},)"
                          R"("instructions":"Use it.","protocolVersion":"{}",)"
                          R"("serverInfo":{{"name":"fake","version":"1.2"}}}}}})",
                          settled));
  }
}

TEST_F(SessionTest, OnlyPingAndDiscoveryMayPrecedeInitialize) {
  EXPECT_EQ(ask(request("1", "ping")), pong("1"));
  EXPECT_TRUE(handshake);
  EXPECT_THAT(ask(request("2", "server/discover")), HasSubstr("-32601"));
  EXPECT_TRUE(handshake);

  // Each of these ends the opening, so each gets a new session. Even a valid initialize request
  // fails when wrapped in a batch.
  for (const std::string& opening :
       {call_request("1", "echo"), request("1", "initialize"), cancellation("1"), std::string("{"),
        pong("1"), "[" + initialize_request("2025-03-26") + "]"}) {
    reopen();
    EXPECT_THAT(ask(opening), testing::Not(HasSubstr("result")));
    EXPECT_FALSE(handshake) << opening;
  }
}

TEST_F(SessionTest, AnswersItsMethods) {
  ask(initialize_request());
  // Keys come back sorted and 1.0 stays 1.0. The text of the echo is the same JSON once more as a
  // string, hence the doubled escapes. An unknown cursor does not matter.
  const std::pair<std::string, std::string_view> cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "{}"},
      {request("1", "prompts/list"), R"({"prompts":[]})"},
      {request("1", "resources/list"), R"({"resources":[]})"},
      {request("1", "resources/templates/list"), R"({"resourceTemplates":[]})"},
      {request("1", "tools/list", R"({"cursor":"x"})"),
       R"({"tools":[{"description":"d","inputSchema":{"type":"object"},"name":"echo"}]})"},
      {call_request("1", "echo", R"({"b":1.0,"a":"\n"})"),
       R"({"content":[{"text":"{\"a\":\"\\n\",\"b\":1.0}","type":"text"}],"isError":false,)"
       R"("structuredContent":{"a":"\n","b":1.0}})"},
  };
  for (const auto& [message, result] : cases) {
    EXPECT_EQ(ask(message), fmt::format(R"({{"id":1,"jsonrpc":"2.0","result":{}}})", result));
  }
  EXPECT_EQ(ask(request("1", "tools/call", R"({"name":"echo"})")), empty_echo("1"));
  EXPECT_EQ(ask(call_request("1", "echo", "null")), empty_echo("1"));
  EXPECT_EQ(ask(request("1", "logging/setLevel")),
            R"({"error":{"code":-32601,"message":"logging/setLevel"},"id":1,"jsonrpc":"2.0"})");

  // An id returns as it was sent: the string "1" keeps its quotes, and the largest unsigned and
  // smallest signed 64-bit numbers are not rounded.
  for (const char* id :
       {R"("")", R"("1")", R"("é\"")", "18446744073709551615", "-9223372036854775808"}) {
    EXPECT_EQ(ask(request(id, "ping")), pong(id));
  }
}

TEST_F(SessionTest, RefusesBadMessagesAndGoesOn) {
  ask(initialize_request());
  // The id is null where none could be read or its type is not allowed, and otherwise that of the
  // message, even if the rest is wrong. A million open brackets must end as a parse error, not
  // exhaust the stack. The batch is refused because of the version agreed on.
  const struct {
    std::string message;
    int code;
    Json id;
  } cases[] = {
      {"{", -32700, nullptr},
      {request("1", "\xFF"), -32700, nullptr},
      {request("1", "ping") + "x", -32700, nullptr},
      {std::string(1'000'000, '['), -32700, nullptr},
      {"7", -32600, nullptr},
      {"{}", -32600, nullptr},
      {"[" + request("1", "ping") + "]", -32600, nullptr},
      {request("null", "ping"), -32600, nullptr},
      {request("1.5", "ping"), -32600, nullptr},
      {request("[1]", "ping"), -32600, nullptr},
      {R"({"id":1,"method":"ping"})", -32600, 1},
      {R"({"jsonrpc":"2.0","id":"a","method":7})", -32600, "a"},
      {R"({"jsonrpc":"2.0","id":1})", -32600, 1},
      {initialize_request(), -32600, 0},
      {request("1", "ping", "[]"), -32602, 1},
      {request("1", "tools/call", "null"), -32602, 1},
      {request("1", "tools/call", R"({"name":7})"), -32602, 1},
      {call_request("1", "echo", "[]"), -32602, 1},
      {request("1", "resources/read"), -32601, 1},
      {call_request("1", "Echo"), -32601, 1},
      {call_request("1", "exhaust"), -32603, 1},
  };
  for (const auto& [message, code, id] : cases) {
    SCOPED_TRACE(message.substr(0, 100));
    const Json answer = parse_json(ask(message)).value();
    EXPECT_EQ(answer.at("error").at("code"), code);
    EXPECT_EQ(answer.at("id"), id);
    EXPECT_TRUE(handshake);
  }
}

TEST_F(SessionTest, NeverAnswersNotificationsOrResponses) {
  ask(initialize_request());
  // A call without an id counts as a notification, and so gets no answer either. Malformed
  // parameters and an unknown id to cancel are passed over in silence.
  for (const std::string& message : std::vector<std::string>{
           R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
           R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"echo"}})",
           R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":7})",
           R"({"jsonrpc":"2.0","id":null,"error":{"code":1,"message":""}})",
           cancellation("99"),
           pong("1"),
       }) {
    EXPECT_EQ(ask(message), "") << message;
  }
}

TEST_F(SessionTest, CancellingWithholdsTheAnswersOfThatIdAlone) {
  ask(initialize_request());
  auto waiting = send(call_request("1", "stall"));
  auto computing = send(call_request("1", "compute"));
  auto other = send(call_request(R"("1")", "stall"));
  auto twin = send(call_request(R"("1")", "stall"));
  // All four must be running, or the cancellation could come before the calls it is meant for.
  ASSERT_TRUE(handler.reaches_running(4));

  ask(cancellation("1"));
  EXPECT_EQ(wait_for(std::move(waiting)), "");
  // The stalled call ended without this. The computing one cannot be aborted, so it runs until now
  // and its answer is dropped. The string "1" is a different id from the number 1, and the two
  // calls that share it both get answers.
  handler.release();
  EXPECT_EQ(wait_for(std::move(computing)), "");
  EXPECT_EQ(wait_for(std::move(other)), empty_echo(R"("1")"));
  EXPECT_EQ(wait_for(std::move(twin)), empty_echo(R"("1")"));
}

TEST_F(SessionTest, AnswersABatchInOneArray) {
  ask(initialize_request("2025-03-26"));
  // Nothing releases the stalled call; the batch can finish because its third message cancels the
  // second, which then leaves no gap in the array.
  EXPECT_EQ(ask(fmt::format("[{},{},{},{}]", request("1", "ping"), call_request("2", "stall"),
                            cancellation("2"), call_request("3", "echo"))),
            fmt::format("[{},{}]", pong("1"), empty_echo("3")));
  EXPECT_EQ(ask("[" + cancellation("2") + "]"), "");
  // A bad element gets its error inside the array, whereas an empty or overlong batch is refused
  // as a whole, with a single object. The 5000 zeros therefore yield one error, not 5000.
  EXPECT_EQ(parse_json(ask("[7]")).value()[0]["error"]["code"], -32600);
  EXPECT_EQ(parse_json(ask("[]")).value()["error"]["code"], -32600);
  const std::string too_long = to_compact_json(std::vector<int>(5000));
  EXPECT_EQ(parse_json(ask(too_long)).value()["error"]["code"], -32600);
}

}  // namespace
}  // namespace corvenna::mcp
