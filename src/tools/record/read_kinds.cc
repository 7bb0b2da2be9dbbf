/*
 * Reads single JSON values into the C++ types that record members may have, and words the errors
 * for values that do not fit. Nothing is converted between kinds: the text "5" is not a number,
 * and null is refused except where the target is Json itself. A wrong kind is an "invalid type",
 * while an integer too large or too small for its target is an "invalid value".
 */
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "src/tools/record/read.h"

namespace corvenna::reading {
namespace {

std::string describe(const Json& value) {
  if (value.is_string()) return "string " + quote_string(value.get_ref<const std::string&>());
  if (value.is_array()) return "sequence";
  if (value.is_object()) return "map";
  if (value.is_null()) return "null";
  const char* type = value.is_boolean()        ? "boolean"
                     : value.is_number_float() ? "floating point"
                                               : "integer";
  return fmt::format("{} `{}`", type, to_compact_json(value));
}

template <class Integer>
ReadResult<void> read_integer(const Json& value, Integer& out, std::string_view expected) {
  if (!value.is_number_integer()) return invalid_type(value, expected);
  // An unsigned value is compared as 64-bit unsigned, since one above the signed maximum would
  // turn negative if it were fetched as signed. For u32, 4294967296 fails in the first branch and
  // -1 in the second.
  const bool fits = value.is_number_unsigned() ? std::in_range<Integer>(value.get<std::uint64_t>())
                                               : std::in_range<Integer>(value.get<std::int64_t>());
  if (!fits) {
    return failure("invalid value: {}, expected {}", describe(value), expected);
  }
  out = value.get<Integer>();
  return {};
}

}  // namespace

std::unexpected<std::string> invalid_type(const Json& value, std::string_view expected) {
  return failure("invalid type: {}, expected {}", describe(value), expected);
}

ReadResult<void> read(Json& value, std::string& out) {
  if (!value.is_string()) return invalid_type(value, "a string");
  // Moves the text out, so the caller's JSON no longer holds it afterwards.
  out = std::move(value.get_ref<std::string&>());
  return {};
}

ReadResult<void> read(Json& value, bool& out) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  out = value.get<bool>();
  return {};
}

// A Flag may be left out, but when its key is present the value must be true or false; null is an
// error.
ReadResult<void> read(Json& value, Flag& out) { return read(value, out.value); }

ReadResult<void> read(Json& value, std::uint32_t& out) { return read_integer(value, out, "u32"); }

ReadResult<void> read(Json& value, std::int32_t& out) { return read_integer(value, out, "i32"); }

ReadResult<void> read(Json& value, std::int64_t& out) { return read_integer(value, out, "i64"); }

ReadResult<void> read(Json& value, float& out) {
  // Integers are accepted too, so 1 reads as 1.0.
  if (!value.is_number()) return invalid_type(value, "f32");
  out = value.get<float>();
  return {};
}

ReadResult<void> read(Json& value, StringMap& out) {
  if (!value.is_object()) return invalid_type(value, "a map");
  for (auto& [key, member] : value.get_ref<Json::object_t&>()) {
    // out[key] creates the entry before its value is read, so a member that is not a string leaves
    // a partly filled map behind; read_record() drops it with the rest of the record.
    RETURN_IF_ERROR(read(member, out[key]));
  }
  return {};
}

// Takes any value as it is, null included, so a required Json field is satisfied by a null.
ReadResult<void> read(Json& value, Json& out) {
  out = std::move(value);
  return {};
}

}  // namespace corvenna::reading
