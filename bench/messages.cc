/*
 * Builds the JSON-RPC line of a tool call once and then changes just the id in place, so next()
 * neither formats the arguments again nor allocates.
 */
#include "bench/messages.h"

#include <charconv>

#include <fmt/format.h>

#include "bench/searcher.h"

namespace corvenna::bench {
namespace {

constexpr std::string_view BEFORE_ID = R"({"jsonrpc":"2.0","id":)";

}  // namespace

ToolCall::ToolCall(std::string_view tool, Json arguments) {
  arguments["group_id"] = GROUP_ID;
  const Json params = json_object({{"name", tool}, {"arguments", std::move(arguments)}});
  line_ = fmt::format(R"({}{},"method":"tools/call","params":{}}})", BEFORE_ID, id_,
                      to_compact_json(params));
  line_ += '\n';
}

ToolCall ToolCall::search() { return {"search", json_object({{"query", QUERY}})}; }

std::string_view ToolCall::next() {
  // The first line gets the id 1000000001, and ids up to 9999999999 fill the same ten digits.
  std::to_chars(line_.data() + BEFORE_ID.size(), line_.data() + line_.size(), ++id_);
  return line_;
}

}  // namespace corvenna::bench
