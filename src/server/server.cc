/*
 * Presents the live tools to the MCP layer. The state that the tools share is built once, and each
 * call wraps it in a LiveTools of its own together with that call's output for replies. The list
 * of tools comes from the catalogue without touching that state.
 */
#include "src/server/server.h"

#include "src/build_settings.h"
#include "src/tools/live/catalogue.h"

namespace corvenna {
namespace {

constexpr std::string_view INSTRUCTIONS =
    "corvenna memory tools. Live memory and Videzizuv lifecycle tools act against the configured "
    "corvenna server for the selected profile's did:key identity. Local file arguments are "
    "disabled unless they resolve beneath a configured --allow-root; Pack mounts are read-only "
    "until explicitly forked into workspace-owned memory.";

}  // namespace

IoResult<McpServer> McpServer::with_allowed_roots(Profile profile, std::string endpoint,
                                                  std::span<const Path> allowed_roots) {
  ASSIGN_OR_RETURN(auto tools, LiveTools::Shared::with_allowed_roots(
                                   std::move(profile), std::move(endpoint), allowed_roots));
  return McpServer(std::move(tools));
}

mcp::ServerInfo McpServer::get_info() const {
  return {std::string(PROGRAM_NAME), std::string(PROGRAM_VERSION), std::string(INSTRUCTIONS)};
}

std::span<const mcp::Tool> McpServer::list_tools() const { return live::tools(); }

// `tools` lives in the coroutine's frame and so lasts until dispatch() is done. A result without a
// value is answered as an unknown tool, so a tool's own failure has to arrive as a value. `name`
// is not moved from, because the error text still needs it.
Task<std::expected<mcp::CallToolResult, mcp::ErrorData>> McpServer::call_tool(
    std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> replies) {
  LiveTools tools(*tools_, std::move(replies));
  auto result = co_await tools.dispatch(name, std::move(arguments));
  if (result) co_return *std::move(result);
  co_return std::unexpected(
      mcp::ErrorData{mcp::ErrorCode::MethodNotFound, "unknown tool: " + name});
}

}  // namespace corvenna
