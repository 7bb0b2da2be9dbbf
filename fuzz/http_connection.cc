// All that a client sends on one connection, in either version of HTTP. The first byte says how
// much of it arrives at a time.

#include <sys/socket.h>

#include <array>
#include <memory>

#include "base/file.h"
#include "fuzz/target.h"
#include "mcp/http/connection.h"

namespace corvenna {
namespace {

/// Stands for the id of an open session, and is as long.
constexpr std::string_view SESSION = "SESSIONSESSIONSESSIONSESSIONSESS";

class EchoHandler final : public mcp::ServerHandler {
  mcp::ServerInfo get_info() const override { return {}; }
  std::span<const mcp::Tool> list_tools() const override { return {}; }
  Task<std::expected<mcp::CallToolResult, mcp::ErrorData>> call_tool(
      std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> /*replies*/) override {
    co_return mcp::CallToolResult{std::move(name), std::move(arguments)};
  }
};

std::string with_open_session(std::string input, mcp::HttpService& service, const Strand& strand) {
  const mcp::Response opened = service.respond(
      {.method = mcp::Admission::Method::Post, .accepts_event_stream = true},
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})",
      {strand, {}, {}}, nullptr);
  for (auto at = input.find(SESSION); at != std::string::npos; at = input.find(SESSION, at)) {
    input.replace(at, SESSION.size(), opened.fields.back().second);
  }
  return input;
}

}  // namespace

void fuzz(BytesView input) {
  const std::size_t piece_size = 16 + 16 * take_choice(input) - input.size() % 16;
  EchoHandler handler;
  asio::io_context context;
  const Strand strand = asio::make_strand(context);
  const auto service =
      std::make_shared<mcp::HttpService>(handler, strand, mcp::HttpSettings{.max_body_size = 1024});
  const std::string sent = with_open_session(std::string(input), *service, strand);

  std::array<int, 2> ends{};
  require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends.data()) == 0);
  const FileDescriptor client(ends[0]);
  spawn_on(strand, mcp::serve_connection(service, mcp::Socket(context, {AF_UNIX, 0}, ends[1])));

  std::string received;
  const auto let_server_work = [&] {
    static std::array<char, 1 << 16> buffer;
    while (context.restart(), context.poll() > 0) {
      while (const std::size_t count = client.read_some(buffer).value_or(0)) {
        received.append(buffer.data(), count);
      }
    }
  };
  for (std::size_t offset = 0; offset < sent.size(); offset += piece_size) {
    const std::string_view piece = std::string_view(sent).substr(offset, piece_size);
    ::send(client.get(), piece.data(), piece.size(), MSG_NOSIGNAL);
    let_server_work();
  }
  ::shutdown(client.get(), SHUT_WR);
  let_server_work();

  // The connection has ended without waiting for a time-out, and let go of the service.
  require(service.use_count() == 1);
  constexpr char SETTINGS_FRAME = 4;
  require(received.empty() || received.starts_with("HTTP/1.1 ") || received[3] == SETTINGS_FRAME);
}

}  // namespace corvenna
