/*
 * Renders text, characters and bytes as escaped literals, and finds white space in UTF-8. The
 * functions over text advance by the length of each decoded step, so an ill-formed byte does not
 * stop them. The quoting functions share the short escapes but pass their own quote, so a double
 * quote is escaped in a string and not in a character literal.
 */
#include "base/text.h"

#include <iterator>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "base/utf8.h"

namespace corvenna {
namespace {

bool is_printable_ascii(char32_t character) { return character >= ' ' && character <= '~'; }

/// Whether the character can be seen, and stays in its own place.
bool shows_as_itself(char32_t character) {
  // ASCII goes first because the space belongs to category Z, which the mask below rejects.
  if (is_printable_ascii(character)) return true;
  const auto code_point = static_cast<UChar32>(character);
  // Category C includes the surrogates, so append_character() does not hand one to append_utf8().
  return (U_GET_GC_MASK(code_point) & (U_GC_C_MASK | U_GC_Z_MASK)) == 0 &&
         !u_hasBinaryProperty(code_point, UCHAR_GRAPHEME_EXTEND);
}

/// Appends the two-character escape of `character` inside `quote`s, if it has one.
bool append_short_escape(std::string& out, char32_t character, char quote) {
  using namespace std::string_view_literals;
  // The two literals pair up by index, and the suffix `sv` keeps the embedded NUL, at which a
  // conversion from a plain pointer would stop.
  constexpr auto ESCAPED = U"\t\r\n\0\\"sv;
  constexpr auto LETTERS = "trn0\\"sv;
  const std::size_t index = ESCAPED.find(character);
  if (index == std::u32string_view::npos && character != static_cast<char32_t>(quote)) return false;
  out += '\\';
  out += index == std::u32string_view::npos ? quote : LETTERS[index];
  return true;
}

void append_character(std::string& out, char32_t character, char quote) {
  if (append_short_escape(out, character, quote)) return;
  if (shows_as_itself(character)) {
    append_utf8(out, character);
  } else {
    fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned>(character));
  }
}

void append_byte_escape(std::string& out, unsigned char byte) {
  fmt::format_to(std::back_inserter(out), "\\x{:02x}", byte);
}

bool is_whitespace(const Utf8Step& step) {
  return u_isUWhiteSpace(static_cast<UChar32>(step.code_point));
}

}  // namespace

std::string quote_string(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text);
    if (step.well_formed) {
      append_character(out, step.code_point, '"');
    } else {
      for (const char byte : text.substr(0, step.length)) append_byte_escape(out, byte);
    }
    text.remove_prefix(step.length);
  }
  out += '"';
  return out;
}

std::string quote_char(char32_t character) {
  std::string out = "'";
  append_character(out, character, '\'');
  out += '\'';
  return out;
}

std::string quote_bytes(BytesView bytes) {
  std::string out = "b\"";
  for (const unsigned char byte : bytes) {
    if (append_short_escape(out, byte, '"')) continue;
    if (is_printable_ascii(byte)) {
      out += static_cast<char>(byte);
    } else {
      // The letter é is C3 A9 in UTF-8, so it comes out as \xc3\xa9.
      append_byte_escape(out, byte);
    }
  }
  out += '"';
  return out;
}

std::string_view trim_whitespace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  for (std::size_t position = 0; position < text.size();) {
    const Utf8Step step = decode_utf8(text.substr(position));
    if (!is_whitespace(step)) {
      // An `end` of 0 means that only white space has been seen so far. For " a b ", `begin`
      // becomes 1 and `end` goes from 2 to 4, which leaves "a b"; for white space alone both stay
      // 0 and the result is empty.
      if (end == 0) begin = position;
      end = position + step.length;
    }
    position += step.length;
  }
  return text.substr(begin, end - begin);
}

bool contains_whitespace(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text);
    if (is_whitespace(step)) return true;
    text.remove_prefix(step.length);
  }
  return false;
}

}  // namespace corvenna
