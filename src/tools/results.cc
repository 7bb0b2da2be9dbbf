/*
 * Turns what tool handlers return into MCP call results. Failures reach ToolError either from an
 * SdkError, through the converting constructor, or from error_result and invalid_args, which wrap
 * a code and a text. Both answers and errors end in to_call_result, which renders each as text and
 * as an object.
 */
#include "src/tools/results.h"

#include <utility>

#include <fmt/format.h>

namespace corvenna {
namespace {

// Running past the switch is undefined behaviour, so a new Code needs its case here.
std::string_view name_of(ToolError::Code code) {
  switch (code) {
    case ToolError::InvalidArgs:
      return "invalid_args";
    case ToolError::Transport:
      return "transport";
    case ToolError::Denied:
      return "denied";
    case ToolError::Invalid:
      return "invalid";
    case ToolError::Server:
      return "server";
    case ToolError::Local:
      return "local";
  }
  std::unreachable();
}

// Invalid stands for a request that the SDK reports as invalid; InvalidArgs does not arise here
// and is left to invalid_args.
ToolError sdk_error_result(const SdkError& error) {
  switch (error.kind()) {
    case SdkError::Transport:
      return {ToolError::Transport, to_string(error)};
    case SdkError::Denied:
      return {ToolError::Denied, to_string(error)};
    case SdkError::InvalidRequest:
      return {ToolError::Invalid, to_string(error)};
    case SdkError::Server:
      return {ToolError::Server, to_string(error)};
    case SdkError::Local:
      return {ToolError::Local, "local error: " + to_string(error)};
  }
  std::unreachable();
}

mcp::CallToolResult success_result(Json answer) {
  // The text has to be rendered before the answer is moved from.
  std::string text = to_pretty_json(answer);
  return {std::move(text), std::move(answer), false};
}

}  // namespace

ToolError::ToolError(const SdkError& error) : ToolError(sdk_error_result(error)) {}

std::unexpected<ToolError> error_result(ToolError::Code code, std::string message) {
  return std::unexpected(ToolError(code, std::move(message)));
}

std::unexpected<ToolError> invalid_args(std::string_view tool, std::string_view detail) {
  return error_result(ToolError::InvalidArgs,
                      fmt::format("{}: invalid arguments: {}", tool, detail));
}

mcp::CallToolResult to_call_result(ToolOutcome outcome) {
  if (outcome) return success_result(*std::move(outcome));

  auto& [code, message] = outcome.error();
  // The message is copied here before it is moved into the object below. Denied with "no" gives
  // the line "no", followed by the object with code "denied".
  std::string text = message + '\n';
  Json object = json_object({{"code", name_of(code)}, {"message", std::move(message)}});
  append_compact_json(text, object);
  return {std::move(text), std::move(object), true};
}

}  // namespace corvenna
