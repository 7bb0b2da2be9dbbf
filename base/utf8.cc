/*
 * Decodes, validates and encodes UTF-8 through ICU's macros. decode_utf8() judges what is well
 * formed; valid_prefix() builds on it, and the validity test and the lossy conversion build on
 * valid_prefix().
 */
#include "base/utf8.h"

#include <algorithm>

#include <unicode/utf8.h>

namespace corvenna {
namespace {

/// The length of the longest well-formed prefix.
std::size_t valid_prefix(BytesView bytes) {
  std::size_t length = 0;
  while (length < bytes.size()) {
    if (U8_IS_SINGLE(bytes[length])) {
      ++length;
      continue;
    }
    const Utf8Step step = decode_utf8(bytes.substr(length));
    if (!step.well_formed) break;
    length += step.length;
  }
  return length;
}

}  // namespace

Utf8Step decode_utf8(BytesView bytes) {
  const std::size_t available = std::min<std::size_t>(bytes.size(), U8_MAX_LENGTH);
  std::size_t length = 0;
  UChar32 code_point = 0;
  // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions): that is inside ICU's macro.
  U8_NEXT(unsigned_data(bytes), length, available, code_point);
  // U8_NEXT reports an ill-formed sequence with a negative code point, having moved `length` past
  // it.
  if (code_point < 0) return {REPLACEMENT_CHARACTER, length, false};
  return {static_cast<char32_t>(code_point), length, true};
}

void append_utf8(std::string& out, char32_t code_point) {
  ByteArray<U8_MAX_LENGTH> buffer;
  std::size_t length = 0;
  // The macro checks nothing, so `code_point` must be a valid scalar value.
  U8_APPEND_UNSAFE(buffer, length, code_point);
  out += as_bytes(buffer).substr(0, length);
}

bool is_valid_utf8(BytesView bytes) { return valid_prefix(bytes) == bytes.size(); }

std::string utf8_lossy(BytesView bytes) {
  std::string text;
  text.reserve(bytes.size());
  // For the bytes a, FF, b the first round appends a and U+FFFD and skips one byte; the second
  // appends b and returns.
  while (true) {
    const std::size_t valid = valid_prefix(bytes);
    text += bytes.substr(0, valid);
    bytes.remove_prefix(valid);
    if (bytes.empty()) return text;
    append_utf8(text, REPLACEMENT_CHARACTER);
    bytes.remove_prefix(decode_utf8(bytes).length);
  }
}

}  // namespace corvenna
