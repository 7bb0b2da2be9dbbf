#pragma once

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "mcp/handler.h"
#include "mcp/message.h"

// The JSON-RPC responses, each as one line of compact JSON with sorted keys. They are written
// directly, because building a value first would copy every result once more.

namespace corvenna::mcp {

std::string error_answer(const RequestId& id, const ErrorData& error);

/// The error for a request that ended in `exception`.
ErrorData internal_error(const std::exception& exception);

/// `result` is compact JSON.
std::string result_answer(const RequestId& id, std::string_view result);

std::string initialize_answer(const RequestId& id, std::string_view version,
                              const ServerInfo& info);
std::string list_tools_answer(const RequestId& id, std::span<const Tool> tools);
std::string call_tool_answer(const RequestId& id, const CallToolResult& result);

}  // namespace corvenna::mcp
