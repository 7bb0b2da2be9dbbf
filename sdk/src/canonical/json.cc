#include "sdk/src/canonical/json.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/decimal.h"

namespace corvenna::canonical {
namespace {

using Member = Json::object_t::value_type;

/// Ranks the bytes of UTF-8 so that texts compare as their UTF-16 code units do. The two orders
/// differ only in U+E000 to U+FFFF, led by EE and EF, which UTF-16 puts after the surrogates.
int utf16_rank(unsigned char byte) { return byte == 0xEE || byte == 0xEF ? byte + 0x10 : byte; }

bool name_precedes(const Member* left, const Member* right) {
  return std::ranges::lexicographical_compare(left->first, right->first, {}, utf16_rank,
                                              utf16_rank);
}

void append_value(std::string& out, const Json& value);

void append_object(std::string& out, const Json::object_t& object) {
  std::vector<const Member*> members;
  members.reserve(object.size());
  for (const Member& member : object) members.push_back(&member);
  std::ranges::sort(members, name_precedes);

  out += '{';
  for (bool first = true; const Member* member : members) {
    if (!std::exchange(first, false)) out += ',';
    append_json_string(out, member->first);
    out += ':';
    append_value(out, member->second);
  }
  out += '}';
}

void append_array(std::string& out, const Json::array_t& array) {
  out += '[';
  for (bool first = true; const Json& element : array) {
    if (!std::exchange(first, false)) out += ',';
    append_value(out, element);
  }
  out += ']';
}

void append_value(std::string& out, const Json& value) {
  if (value.is_object()) {
    append_object(out, value.get_ref<const Json::object_t&>());
  } else if (value.is_array()) {
    append_array(out, value.get_ref<const Json::array_t&>());
  } else if (value.is_number()) {
    // Integers too are written as doubles, and negative zero loses its sign.
    const auto number = value.get<double>();
    append_decimal(out, number == 0 ? 0 : number, ECMASCRIPT_STYLE);
  } else {
    append_compact_json(out, value);
  }
}

}  // namespace

std::string canonical_json(const Json& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace corvenna::canonical
