#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"

namespace corvenna::bench {

inline constexpr std::string_view INITIALIZE =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25",)"
    R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
    "\n";
inline constexpr std::string_view INITIALIZED =
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
    "\n";

// What only a successful answer holds. Inside a JSON string the quotes would be escaped.
inline constexpr std::string_view INITIALIZE_SUCCESS = R"("serverInfo":)";
inline constexpr std::string_view CALL_SUCCESS = R"("isError":false)";

/// The ready-made line of a tool call, in which only the id changes.
class ToolCall {
 public:
  ToolCall(std::string_view tool, Json arguments);

  static ToolCall search();

  /// The line with a new id. It always has the same length, and is valid until the next call.
  std::string_view next();

 private:
  std::uint64_t id_ = 1'000'000'000;
  std::string line_;
};

}  // namespace corvenna::bench
