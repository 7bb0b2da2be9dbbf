#pragma once

#include <expected>
#include <memory>
#include <span>
#include <string>

#include "base/json.h"
#include "base/reply_gate.h"
#include "base/task.h"

namespace corvenna::mcp {

struct ServerInfo {
  std::string name;
  std::string version;
  std::string instructions;
};

struct Tool {
  std::string name;
  std::string description;
  Json input_schema;
};

/// The answer of a tool, good or bad: one text item and the same as structured content.
struct CallToolResult {
  std::string text;
  Json structured_content;
  bool is_error = false;
};

/// The error codes of JSON-RPC.
enum class ErrorCode {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
};

/// The failure of a request itself, as opposed to that of a tool.
struct ErrorData {
  ErrorCode code;
  std::string message;
};

/// What a tools-only server does. One handler serves every session, from any thread at once.
class ServerHandler {
 public:
  virtual ~ServerHandler() = default;

  virtual ServerInfo get_info() const = 0;

  /// Every tool; the list never changes.
  virtual std::span<const Tool> list_tools() const = 0;

  /// Runs in a task of its own, which is aborted when the call is cancelled or its session ends.
  /// `arguments` is always an object. The replies of its remote calls wait in `replies` while the
  /// output that the answer goes to waits for its reader.
  virtual Task<std::expected<CallToolResult, ErrorData>> call_tool(
      std::string name, Json arguments, std::shared_ptr<ReplyGate::Output> replies) = 0;
};

}  // namespace corvenna::mcp
