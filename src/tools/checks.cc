/*
 * Turns textual tool arguments into checked values, or into an InvalidArgs result whose message
 * says what was wrong.
 */
#include "src/tools/checks.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/hex.h"
#include "base/text.h"

namespace corvenna {

ToolResult<Bytes> decode_hex_argument(std::string_view field, std::string_view text,
                                      std::size_t size) {
  auto bytes = hex_decode(text);
  if (!bytes) {
    return error_result(ToolError::InvalidArgs,
                        fmt::format("{} is not hex: {}", field, bytes.error()));
  }
  // The size counts decoded bytes, not digits: where 16 are wanted, "abcd" is good hexadecimal but
  // fails with "got 2".
  if (bytes->size() != size) {
    return error_result(ToolError::InvalidArgs,
                        fmt::format("{} must be {} bytes, got {}", field, size, bytes->size()));
  }
  return *std::move(bytes);
}

bool is_hyphenated_uuid(std::string_view text) {
  constexpr std::string_view SHAPE = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  // Ranges of different length are never equal, so this also demands exactly 36 characters. Taking
  // each as unsigned char matters, since std::isxdigit is undefined for negative values.
  return std::ranges::equal(text, SHAPE, [](unsigned char given, char wanted) {
    return wanted == '-' ? given == '-' : std::isxdigit(given) != 0;
  });
}

ToolResult<MediaClass> parse_media_class(std::string_view text) {
  if (const auto media_class = media_class_named(text)) return *media_class;
  return error_result(
      ToolError::InvalidArgs,
      fmt::format("unknown media_class {}; expected one of text|json|message|binary",
                  quote_string(text)));
}

}  // namespace corvenna
