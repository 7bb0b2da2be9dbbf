/*
 * Translates between the protocol's enrichment states and their short names by removing or adding
 * the common prefix.
 */
#include "src/tools/enrich_state.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "src/tools/enum_names.h"

namespace corvenna {
namespace {

constexpr std::string_view PREFIX = "ENRICH_STATE_";

}  // namespace

std::string enrich_state_name(int code) {
  std::string name = enum_name(*v1::EnrichState_descriptor(), code);
  // "UNKNOWN(9)" lacks the prefix and passes unchanged.
  if (name.starts_with(PREFIX)) name.erase(0, PREFIX.size());
  return name;
}

std::optional<v1::EnrichState> enrich_state_from_name(std::string_view text) {
  std::string name(trim_whitespace(text));
  std::ranges::transform(name, name.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // By now the text is trimmed and in upper case, so " foo " and "enrich_state_foo" both become
  // "ENRICH_STATE_FOO", which the protocol then accepts or not.
  if (!name.starts_with(PREFIX)) name.insert(0, PREFIX);

  v1::EnrichState state{};
  if (!v1::EnrichState_Parse(name, &state)) return std::nullopt;
  return state;
}

std::string enrich_state_names() {
  std::string names;
  // Goes through the numbers, so a gap between two states would be listed as "UNKNOWN({n})".
  for (int code = v1::EnrichState_MIN; code <= v1::EnrichState_MAX; ++code) {
    if (!names.empty()) names += ", ";
    names += enrich_state_name(code);
  }
  return names;
}

}  // namespace corvenna
