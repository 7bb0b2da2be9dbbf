#pragma once

#include <memory>
#include <span>
#include <string>

#include "base/file.h"
#include "mcp/handler.h"
#include "src/profile/profile.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {

/// The tools as the MCP layer sees them. Every session of the process is served by the same one.
class McpServer final : public mcp::ServerHandler {
 public:
  static IoResult<McpServer> with_allowed_roots(Profile profile, std::string endpoint,
                                                std::span<const Path> allowed_roots);

  mcp::ServerInfo get_info() const override;
  std::span<const mcp::Tool> list_tools() const override;
  Task<std::expected<mcp::CallToolResult, mcp::ErrorData>> call_tool(
      std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> replies) override;

 private:
  explicit McpServer(std::shared_ptr<LiveTools::Shared> tools) : tools_(std::move(tools)) {}

  std::shared_ptr<LiveTools::Shared> tools_;
};

}  // namespace corvenna
