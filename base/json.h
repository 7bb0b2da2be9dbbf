#pragma once

#include <expected>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// nlohmann::json holds the values. Its own parse() and dump() are not for use: the first is too
// lenient and has no depth limit, the second throws on bad UTF-8 and writes floats inexactly.

namespace corvenna {

/// Objects keep their keys in byte order.
using Json = nlohmann::json;

/// The most arrays and objects that may be open at once in a text that is read.
inline constexpr std::size_t MAX_JSON_DEPTH = 127;

/// Reads exactly one value of RFC 8259; of two equal keys the later wins. The error is a short text
/// that quotes nothing of the input. Throws std::bad_alloc if the value does not fit in memory.
std::expected<Json, std::string> parse_json(std::string_view text);

/// Writing never fails: a float that is not finite becomes null, and ill-formed UTF-8 U+FFFD.
std::string to_compact_json(const Json& value);

/// One member or element a line, indented by two blanks.
std::string to_pretty_json(const Json& value);

void append_compact_json(std::string& out, const Json& value);

/// Appends `text` in quotes with the fewest escapes, which is also the form of RFC 8785.
void append_json_string(std::string& out, std::string_view text);

struct JsonMember {
  std::string_view key;
  mutable Json value;  // So that it can be moved out of an initializer list.
};

/// `json_object({{"name", name}, {"size", 3}})`. Unlike Json's own braces it never mistakes an
/// object for an array, and it allocates half as often.
Json json_object(std::initializer_list<JsonMember> members);

/// An array of what `render` makes of each element of `range`.
template <class Range, class Render = std::identity>
Json json_array(const Range& range, Render render = {}) {
  Json::array_t array;
  array.reserve(std::size(range));
  for (const auto& element : range) array.emplace_back(std::invoke(render, element));
  return array;
}

/// An object of what `render` makes of each value of `map`, whose keys are texts.
template <class Map, class Render = std::identity>
Json json_map(const Map& map, Render render = {}) {
  Json::object_t object;
  for (const auto& [key, value] : map) object.emplace(key, std::invoke(render, value));
  return object;
}

}  // namespace corvenna
