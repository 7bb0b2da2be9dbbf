#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/handler.h"

namespace corvenna::mcp {

/// Its tools:
/// - `echo` answers with its arguments;
/// - `stall` waits, as for a remote call, until release(), and then echoes;
/// - `compute` does the same on the blocking pool, where it cannot be aborted;
/// - `spin` does the same without letting go of its worker thread;
/// - `exhaust` runs out of memory.
class FakeHandler : public ServerHandler {
 public:
  /// The one listed tool has a description of `description_size` bytes.
  explicit FakeHandler(std::size_t description_size = 1);

  ServerInfo get_info() const override { return {"fake", "1.2", "Use it."}; }
  std::span<const Tool> list_tools() const override;
  Task<std::expected<CallToolResult, ErrorData>> call_tool(
      std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> replies) override;

  void release() { released_ = true; }

  /// Waits until exactly `count` calls are running.
  [[nodiscard]] bool reaches_running(int count) const;

  int listings() const { return listings_; }

 private:
  std::vector<Tool> tools_;
  std::atomic<bool> released_ = false;
  std::atomic<int> running_ = 0;
  mutable std::atomic<int> listings_ = 0;
};

/// `id` and `params` are JSON.
std::string request(std::string_view id, std::string_view method, std::string_view params = "{}");
std::string initialize_request(std::string_view version = "2025-11-25");
std::string call_request(std::string_view id, std::string_view tool,
                         std::string_view arguments = "{}");
std::string cancellation(std::string_view id);

/// The answer to a ping, and to a call of a tool that echoes no arguments.
std::string pong(std::string_view id);
std::string empty_echo(std::string_view id);

}  // namespace corvenna::mcp
