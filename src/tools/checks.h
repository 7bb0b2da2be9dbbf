#pragma once

#include <string_view>

#include "sdk/src/canonical/content.h"
#include "src/tools/results.h"

// Checks of arguments that several tools share. Their messages do not name the tool.

namespace corvenna {

inline constexpr std::size_t UUID_SIZE = 16;

/// Exactly `size` bytes from the hexadecimal digits in the argument `field`.
ToolResult<Bytes> decode_hex_argument(std::string_view field, std::string_view text,
                                      std::size_t size);

/// A uuid as 32 hexadecimal digits, without hyphens.
inline ToolResult<Bytes> decode_uuid(std::string_view field, std::string_view text) {
  return decode_hex_argument(field, text, UUID_SIZE);
}

/// Whether `text` is hexadecimal digits of either case in groups of 8-4-4-4-12.
bool is_hyphenated_uuid(std::string_view text);

ToolResult<MediaClass> parse_media_class(std::string_view text);

}  // namespace corvenna
