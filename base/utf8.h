#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace corvenna {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// One step through UTF-8. An ill-formed step spans one maximal ill-formed subpart and stands for
/// U+FFFD, as the Unicode Standard recommends.
struct Utf8Step {
  char32_t code_point;
  std::size_t length;
  bool well_formed;
};

/// The first step of `bytes`, which must not be empty.
Utf8Step decode_utf8(BytesView bytes);

void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(BytesView bytes);

/// `bytes` as text, with U+FFFD in place of whatever is ill-formed.
std::string utf8_lossy(BytesView bytes);

}  // namespace corvenna
