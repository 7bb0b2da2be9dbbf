#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/alphabet.h"
#include "base/bytes.h"

namespace corvenna {

inline constexpr Alphabet BASE64(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

/// The standard alphabet of RFC 4648, with padding.
std::string base64_encode(BytesView bytes);

/// Takes only what base64_encode() writes: no blanks, no missing padding, no spare bits set. The
/// error is a text for the user.
std::expected<Bytes, std::string> base64_decode(std::string_view text);

}  // namespace corvenna
