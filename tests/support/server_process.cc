/*
 * Starts the server program as a child process and exchanges JSON-RPC 2.0 messages with it, one on
 * each line. Requests are numbered from 1, and send() adds the protocol version to whatever goes
 * out. Nothing is buffered or reordered: request() and call() take the very next line as their
 * answer, so a test that expects other messages in between must pair send_request() or send_call()
 * with receive(). initialize() makes the handshake.
 */
#include "tests/support/server_process.h"

#include <stdexcept>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace corvenna {
namespace {

std::vector<std::string> with_program(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), ServerProcess::PROGRAM);
  return arguments;
}

}  // namespace

Json json_from(std::string_view text) {
  auto value = parse_json(text);
  // The message quotes at most 500 characters of the text, to keep a failure readable.
  if (!value) throw std::invalid_argument(fmt::format("{}: {:.500}", value.error(), text));
  return *std::move(value);
}

const Path ServerProcess::PROGRAM = PROGRAM_DIRECTORY "/corvenna-mcp";

ServerProcess::ServerProcess(std::vector<std::string> arguments, const Environment& environment,
                             const Path& directory, Errors errors)
    : ChildProcess(with_program(std::move(arguments)), environment, directory, errors) {}

ServerProcess::~ServerProcess() {
  // Both patterns are needed, as UndefinedBehaviorSanitizer can report a "runtime error:" without
  // naming itself.
  EXPECT_THAT(errors(), Not(testing::ContainsRegex("Sanitizer|runtime error:")));
  // While an exception unwinds the test, no failure may have been recorded yet, hence the second
  // condition.
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    fmt::print(stderr, "The server's standard error:\n{}", errors().substr(0, 20'000));
  }
}

Json ServerProcess::initialize() {
  Json result = request("initialize", json_from(R"({"protocolVersion": "2025-11-25",
      "capabilities": {}, "clientInfo": {"name": "test", "version": "1"}})"))
                    .at("result");
  send(json_object({{"method", "notifications/initialized"}}));
  return result;
}

int ServerProcess::send_request(std::string_view method, Json params) {
  send(json_object({{"id", ++last_id_}, {"method", method}, {"params", std::move(params)}}));
  return last_id_;
}

int ServerProcess::send_call(std::string_view tool, Json arguments) {
  return send_request("tools/call",
                      json_object({{"name", tool}, {"arguments", std::move(arguments)}}));
}

void ServerProcess::cancel(int id) {
  // A notification: it has no id of its own and gets no response, so nothing is read here.
  send(json_object(
      {{"method", "notifications/cancelled"}, {"params", json_object({{"requestId", id}})}}));
}

Json ServerProcess::receive() {
  const auto line = read_line();
  if (!line) throw std::runtime_error("the server has closed its output");
  // Not parse_json(): an answer may well be nested more deeply than a request may.
  return Json::parse(*line);
}

Json ServerProcess::request(std::string_view method, Json params) {
  return response_to(send_request(method, std::move(params)));
}

Json ServerProcess::call(std::string_view tool, std::string_view arguments) {
  // An error response has no "result", so at() throws instead of returning a value.
  return response_to(send_call(tool, json_from(arguments))).at("result");
}

void ServerProcess::send(Json message) {
  message["jsonrpc"] = "2.0";
  EXPECT_TRUE(write(to_compact_json(message) + '\n'));
}

Json ServerProcess::response_to(int id) {
  Json response = receive();
  // A wrong id fails the test without stopping it, and the message is returned all the same.
  EXPECT_EQ(response.at("id"), id);
  return response;
}

}  // namespace corvenna
