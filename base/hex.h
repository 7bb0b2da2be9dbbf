#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace corvenna {

/// Lowercase, two digits a byte.
std::string hex_encode(BytesView bytes);

/// Takes digits of either case and nothing else. The error is a text for the user.
std::expected<Bytes, std::string> hex_decode(std::string_view text);

}  // namespace corvenna
