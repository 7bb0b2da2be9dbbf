/*
 * Plays an MCP handler whose tools end, wait or fail as their name says, and builds the messages
 * that tests send or expect. The waiting tools go on until released_ is set, and running_ counts
 * the calls under way, so a test can wait for a number of calls before it acts.
 */
#include "tests/mcp/fake_handler.h"

#include <memory>
#include <new>

#include <fmt/format.h>

#include "base/blocking.h"
#include "tests/support/async.h"

namespace corvenna::mcp {

FakeHandler::FakeHandler(std::size_t description_size)
    : tools_{{"echo", std::string(description_size, 'd'), json_object({{"type", "object"}})}} {}

// The span looks into tools_, so the handler must outlive its use.
std::span<const Tool> FakeHandler::list_tools() const {
  ++listings_;
  return tools_;
}

Task<std::expected<CallToolResult, ErrorData>> FakeHandler::call_tool(
    std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> /*replies*/) {
  ++running_;
  // A shared_ptr calls its deleter even for a null pointer, so the count drops however the call
  // ends: by return, by exception or by the destruction of an aborted coroutine.
  const std::shared_ptr<void> count_down(nullptr, [this](void*) { --running_; });
  const auto block = [this] { return eventually([this] { return released_.load(); }); };

  // The three waits differ in what they hold up. "stall" suspends the coroutine and so can be
  // aborted between sleeps, "compute" hands the wait to run_blocking, and "spin" blocks the very
  // thread that runs the coroutine.
  if (name == "stall") {
    while (!released_) co_await sleep_for(std::chrono::milliseconds(200));
  } else if (name == "compute") {
    co_await run_blocking(block);
  } else if (name == "spin") {
    block();
  } else if (name == "exhaust") {
    throw std::bad_alloc();
  } else if (name != "echo") {
    co_return std::unexpected(ErrorData{ErrorCode::MethodNotFound, "unknown tool: " + name});
  }
  // The waiting tools end here too, so once released they answer like "echo".
  co_return CallToolResult{to_compact_json(arguments), arguments};
}

bool FakeHandler::reaches_running(int count) const {
  return eventually([&] { return running_ == count; });
}

// The id and the parameters go in as raw JSON: 7 stays a number, and a string id must bring its
// own quotes. Doubled braces stand for single ones in the output.
std::string request(std::string_view id, std::string_view method, std::string_view params) {
  return fmt::format(R"({{"jsonrpc":"2.0","id":{},"method":"{}","params":{}}})", id, method,
                     params);
}

std::string initialize_request(std::string_view version) {
  return request("0", "initialize",
                 fmt::format(R"({{"protocolVersion":"{}","capabilities":{{}},)"
                             R"("clientInfo":{{"name":"test","version":"1"}}}})",
                             version));
}

std::string call_request(std::string_view id, std::string_view tool, std::string_view arguments) {
  return request(id, "tools/call",
                 fmt::format(R"({{"name":"{}","arguments":{}}})", tool, arguments));
}

// The message has no id of its own, being a notification; the id given must be spelled as in the
// request it cancels.
std::string cancellation(std::string_view id) {
  return fmt::format(
      R"({{"jsonrpc":"2.0","method":"notifications/cancelled","params":{{"requestId":{}}}}})", id);
}

std::string pong(std::string_view id) {
  return fmt::format(R"({{"id":{},"jsonrpc":"2.0","result":{{}}}})", id);
}

// The keys stand in sorted order, as the JSON writer puts them, so replies can be compared as
// text. The inner "{}" is the empty arguments echoed as a string.
std::string empty_echo(std::string_view id) {
  return fmt::format(R"({{"id":{},"jsonrpc":"2.0","result":{{"content":[{{"text":"{{}}",)"
                     R"("type":"text"}}],"isError":false,"structuredContent":{{}}}}}})",
                     id);
}

}  // namespace corvenna::mcp
