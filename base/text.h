#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace corvenna {

/// `text` as a string literal: in double quotes, with \" \\ \t \r \n \0, and \u{…} for characters
/// that are not printable or that combine. A byte that is not UTF-8 is written \xNN.
std::string quote_string(std::string_view text);

/// `character` as a character literal: in single quotes, escaped as by quote_string().
std::string quote_char(char32_t character);

/// `bytes` as a byte-string literal: b"…" with printable ASCII as it is and the rest escaped.
std::string quote_bytes(BytesView bytes);

/// `text` without the Unicode White_Space characters at either end.
std::string_view trim_whitespace(std::string_view text);

/// Whether `text` holds a Unicode White_Space character.
bool contains_whitespace(std::string_view text);

}  // namespace corvenna
