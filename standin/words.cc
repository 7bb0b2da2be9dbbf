/*
 * Cuts text into a set of case-folded words and scores how much of one such set another one
 * contains. Episodes and queries must both go through words_of, since words are compared byte for
 * byte.
 */
#include "standin/words.h"

#include <algorithm>
#include <utility>

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace corvenna::standin {
namespace {

/// Removes the first character from `text` and returns it with its case folded.
UChar32 take_folded(BytesView& text) {
  // The callers loop until the text is empty, so each step has to consume at least one byte.
  const Utf8Step step = decode_utf8(text);
  text.remove_prefix(step.length);
  return u_foldCase(static_cast<UChar32>(step.code_point), U_FOLD_CASE_DEFAULT);
}

}  // namespace

Words words_of(BytesView text) {
  Words words;
  std::string word;
  while (!text.empty()) {
    if (const UChar32 character = take_folded(text); u_isalnum(character)) {
      append_utf8(word, character);
    } else {
      // The exchange leaves an empty word to go on with. In "Hi, Bob" the comma adds "hi" and the
      // space adds an empty word, which is erased at the end.
      words.insert(std::exchange(word, {}));
    }
  }
  words.insert(std::move(word));
  words.erase("");
  return words;
}

float match(const Words& wanted, const Words& present) {
  if (wanted.empty()) return 0;
  // If two of four wanted words are present the result is 0.5; further words in `present` do not
  // lower it.
  const auto found =
      std::ranges::count_if(wanted, [&](const auto& word) { return present.contains(word); });
  return static_cast<float>(found) / static_cast<float>(wanted.size());
}

std::string fold_case(BytesView text) {
  std::string folded;
  while (!text.empty()) append_utf8(folded, take_folded(text));
  return folded;
}

}  // namespace corvenna::standin
