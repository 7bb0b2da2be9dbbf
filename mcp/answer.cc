/*
 * Builds JSON-RPC responses as text, mostly by appending literals and values to one string.
 * Successful answers start from begin_result(), which leaves the outer object open, so whoever
 * calls it must add one JSON value and the closing brace. Keys inside the literals are sorted by
 * hand, so a new one must go in at its alphabetical place.
 */
#include "mcp/answer.h"

#include <new>
#include <utility>

#include <fmt/format.h>

namespace corvenna::mcp {
namespace {

std::string begin_result(const RequestId& id, std::size_t expected_size = 0) {
  constexpr std::size_t ENVELOPE_SIZE = 128;
  std::string out;
  out.reserve(ENVELOPE_SIZE + id.size() + expected_size);
  out += R"({"id":)";
  // The id goes in unescaped, so it must already be JSON text, with its quotes if it is a string.
  out += id;
  out += R"(,"jsonrpc":"2.0","result":)";
  return out;
}

}  // namespace

std::string error_answer(const RequestId& id, const ErrorData& error) {
  std::string out =
      fmt::format(R"({{"error":{{"code":{},"message":)", std::to_underlying(error.code));
  append_json_string(out, error.message);
  // The brace closes the error object, and the id follows it at the top level.
  out += R"(},"id":)";
  out += id;
  out += R"(,"jsonrpc":"2.0"})";
  return out;
}

ErrorData internal_error(const std::exception& exception) {
  // what() of a bad_alloc is up to the library, so the message is given here instead.
  const bool out_of_memory = dynamic_cast<const std::bad_alloc*>(&exception) != nullptr;
  return {ErrorCode::InternalError,
          fmt::format("Internal error: {}", out_of_memory ? "out of memory" : exception.what())};
}

std::string result_answer(const RequestId& id, std::string_view result) {
  std::string out = begin_result(id, result.size());
  out += result;
  out += '}';
  return out;
}

std::string initialize_answer(const RequestId& id, std::string_view version,
                              const ServerInfo& info) {
  const Json result = json_object({
      {"capabilities", json_object({{"tools", Json::object()}})},
      {"instructions", info.instructions},
      {"protocolVersion", version},
      {"serverInfo", json_object({{"name", info.name}, {"version", info.version}})},
  });
  return result_answer(id, to_compact_json(result));
}

std::string list_tools_answer(const RequestId& id, std::span<const Tool> tools) {
  std::string out = begin_result(id);
  out += R"({"tools":[)";
  for (const Tool& tool : tools) {
    // Comparing addresses finds the first tool, so commas only stand between tools and an empty
    // span gives `[]`.
    if (&tool != tools.data()) out += ',';
    out += R"({"description":)";
    append_json_string(out, tool.description);
    out += R"(,"inputSchema":)";
    append_compact_json(out, tool.input_schema);
    out += R"(,"name":)";
    append_json_string(out, tool.name);
    out += '}';
  }
  out += "]}}";
  return out;
}

// The size is only a reservation: a text of 4000 bytes sets aside 9000 on top of the envelope, and
// longer output still grows the string.
std::string call_tool_answer(const RequestId& id, const CallToolResult& result) {
  // The text, its escapes, and the same again as structured content.
  std::string out = begin_result(id, result.text.size() * 9 / 4);
  out += R"({"content":[{"text":)";
  append_json_string(out, result.text);
  out += R"(,"type":"text"}],"isError":)";
  out += result.is_error ? "true" : "false";
  out += R"(,"structuredContent":)";
  append_compact_json(out, result.structured_content);
  // Closes the result, then the envelope.
  out += "}}";
  return out;
}

}  // namespace corvenna::mcp
