/*
 * Brings raw bytes to one text form, so that inputs differing only in byte-order mark, composition
 * or line endings come out equal. Invalid UTF-8 passes through utf8_lossy() first, since to_nfc()
 * takes only well-formed text, and the lines are tidied last.
 */
#include "sdk/src/canonical/text.h"

#include <cstddef>
#include <string_view>

#include "base/utf8.h"
#include "sdk/src/canonical/nfc.h"

namespace corvenna::canonical {
namespace {

constexpr BytesView BYTE_ORDER_MARK = "\xEF\xBB\xBF";

/// Works in place, as the text can only shrink.
void tidy_lines(std::string& text) {
  std::size_t length = 0;
  char previous = '\0';
  for (const char symbol : text) {
    // A CR ends a line at once and an LF right after it is skipped: "a \r\nb" becomes "a\nb",
    // while "\n\n" still gives two breaks.
    if (symbol != '\r' && symbol != '\n') {
      text[length++] = symbol;
    } else if (symbol == '\r' || previous != '\r') {
      // If only blanks precede the break, the search gives npos and adding 1 wraps to 0. Otherwise
      // it stops at the previous '\n', so inner empty lines stay.
      length = std::string_view(text.data(), length).find_last_not_of(" \t") + 1;
      text[length++] = '\n';
    }
    previous = symbol;
  }
  text.resize(std::string_view(text.data(), length).find_last_not_of(" \t\n") + 1);
}

}  // namespace

std::string canonical_text(BytesView content) {
  if (content.starts_with(BYTE_ORDER_MARK)) content.remove_prefix(BYTE_ORDER_MARK.size());
  std::string text = is_valid_utf8(content) ? to_nfc(content) : to_nfc(utf8_lossy(content));
  tidy_lines(text);
  return text;
}

}  // namespace corvenna::canonical
