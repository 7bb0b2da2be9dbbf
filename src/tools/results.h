#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/json.h"
#include "mcp/handler.h"
#include "sdk/src/error/error.h"

namespace corvenna {

/// Why a tool failed, as the agent is told.
struct ToolError {
  enum class Code { InvalidArgs, Transport, Denied, Invalid, Server, Local };
  using enum Code;

  ToolError(Code reason, std::string text) : code(reason), message(std::move(text)) {}

  /// Lets a handler pass on a failed call as it is.
  ToolError(const SdkError& error);

  Code code;
  std::string message;
};

template <class T>
using ToolResult = std::expected<T, ToolError>;

/// What a handler returns: the answer object, or the error.
using ToolOutcome = ToolResult<Json>;

std::unexpected<ToolError> error_result(ToolError::Code code, std::string message);

/// An InvalidArgs error worded "{tool}: invalid arguments: {detail}".
std::unexpected<ToolError> invalid_args(std::string_view tool, std::string_view detail);

/// An answer goes out as indented text and as structured content. An error goes out as the object
/// {"code", "message"}, whose text is led by the message on a line of its own.
mcp::CallToolResult to_call_result(ToolOutcome outcome);

}  // namespace corvenna
