/*
 * Exercises the server's protocol from outside: the tests send it requests or raw lines, then read
 * its answers, the rest of its output or its exit status. The fixture's `node` plays the remote
 * end, and a test tells it to reply, fail or hold before making the tool call concerned.
 */
#include "corvenna/v1/goal.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

class ServerTest : public ToolFixture {
 protected:
  // Sends the call without reading an answer, and returns the id by which it can be cancelled.
  int start_remote_call() {
    return server->send_call("goals_list", json_from(R"({"group_id": "g"})"));
  }
};

TEST_F(ServerTest, IntroducesItselfAndFailsCallsWithoutAnEndpoint) {
  ServerProcess offline({"--config-dir", config.path()});
  const Json info = offline.initialize();
  EXPECT_EQ(info.at("serverInfo"), json_from(R"({"name": "corvenna-mcp", "version": "0.1.0"})"));
  EXPECT_EQ(info.at("capabilities"), json_from(R"({"tools": {}})"));
  // Only the length of the instructions is pinned, so an edit that changes it must change this
  // number too.
  EXPECT_EQ(info.at("instructions").get<std::string>().size(), 320);
  expect_error(offline.call("push_delegations", "{}"), "transport",
               "transport error: cannot connect to ");
}

TEST_F(ServerTest, PublishesTheCatalogueOfTheSnapshot) {
  const Json listed = server->request("tools/list", json_from(R"({"cursor": "x"})")).at("result");
  // The snapshot is found relative to this source. It has to end with the one newline that is
  // added to the printed JSON here.
  const Path snapshot = Path(__FILE__).parent_path() / "tools/catalogue.json";
  EXPECT_EQ(to_pretty_json(listed) + '\n', read_file(snapshot).value());
}

TEST_F(ServerTest, OnlyAnUnknownToolIsAProtocolError) {
  // Names must match exactly: a capital, a trailing space or no name at all makes a tool unknown.
  // Bad arguments to a known tool come back as a result instead.
  for (const std::string name : {"Search", "search ", ""}) {
    EXPECT_EQ(server->request("tools/call", json_object({{"name", name}})).at("error"),
              json_object({{"code", -32601}, {"message", "unknown tool: " + name}}));
  }
  expect_error(server->request("tools/call", json_object({{"name", "search"}})).at("result"),
               "invalid_args", "search: invalid arguments: missing field `group_id`");
}

TEST_F(ServerTest, GivesEachKindOfStatusItsCode) {
  const struct {
    StatusCode status;
    std::string code;
    std::string message;
  } cases[] = {
      {StatusCode::Unauthenticated, "denied", "denied: status: Unauthenticated"},
      {StatusCode::FailedPrecondition, "invalid", "invalid request: status: FailedPrecondition"},
      {StatusCode::NotFound, "server", "server error: status: NotFound"},
  };
  for (const auto& [status, code, message] : cases) {
    // The quotes and the newline test the escaping: the raw string below expects them as backslash
    // sequences.
    node.fail({status, "a \"b\"\n"});
    expect_error(server->call("goals_list", R"({"group_id": "g"})"), code,
                 message + R"(, message: "a \"b\"\n", details: b"", metadata: {})");
  }
}

TEST_F(ServerTest, GoesOnAfterInputThatIsNotAMessage) {
  // These are an unfinished object, a string that is not UTF-8, and nesting deep enough to exhaust
  // the stack of a parser that recurses without a limit.
  for (const std::string& line :
       {std::string("{"), std::string("\"\xFF\""), std::string(1'000'000, '[')}) {
    server->write(line + '\n');
    EXPECT_EQ(server->receive().at("error").at("code"), -32700);
  }
  EXPECT_TRUE(server->request("ping").contains("result"));
}

TEST_F(ServerTest, AStalledCallDelaysNothingAndCanBeCancelled) {
  node.hold();
  const int stalled = start_remote_call();
  const NodeCall held = node.held_call();

  node.reply(v1::ListGoalsResponse());
  expect_answer(server->call("goals_list", R"({"group_id": "g"})"), R"({"goals": []})");
  server->cancel(stalled);
  EXPECT_TRUE(held.wait_until_cancelled());
  EXPECT_TRUE(server->request("ping").contains("result"));
}

TEST_F(ServerTest, AtTheEndOfInputAnswersWhatIsLocalAndExits) {
  node.hold();
  start_remote_call();
  node.held_call();
  const int local =
      server->send_call("prove_possession",
                        json_from(R"({"group_id": "g", "media_class": "text", "file_path": "/"})"));
  server->close_input();

  // The local call was sent second, yet its answer is the only one: the held remote call gets
  // none.
  EXPECT_EQ(server->receive().at("id"), local);
  EXPECT_EQ(server->read_rest(), "");
  EXPECT_EQ(server->wait(), 0);
}

TEST_F(ServerTest, AClosedOutputEndsItWithoutASignal) {
  server->close_output();
  // Answering this means writing to a closed pipe, where SIGPIPE would by default kill the
  // process.
  server->send_request("ping");
  EXPECT_EQ(server->wait(), 0);
}

}  // namespace
}  // namespace corvenna
