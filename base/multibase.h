#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace corvenna {

/// Base 10, 36 and 58 take quadratic time to decode, so longer texts are refused in them. That is
/// many times the longest key or CID.
inline constexpr std::size_t MAX_RADIX_TEXT_LENGTH = 4096;

/// Base58 with the Bitcoin alphabet, without a multibase prefix.
std::string base58_encode(BytesView bytes);
std::optional<Bytes> base58_decode(std::string_view text);

/// Lowercase base32 of RFC 4648, without padding or a multibase prefix.
std::string base32_encode(BytesView bytes);

/// Decodes a text whose first character names its encoding, by the multibase table. Base 16, 32 and
/// 36 may come in either case, whatever the prefix says.
std::optional<Bytes> multibase_decode(std::string_view text);

}  // namespace corvenna
