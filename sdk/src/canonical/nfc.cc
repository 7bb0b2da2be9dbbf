#include "sdk/src/canonical/nfc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "base/utf8.h"

// ICU counts in 32 bits, and orders a run of combining marks by insertion, in quadratic time. So it
// gets the text in short pieces, cut where normalization cannot reach across. A piece that has no
// such place in time, which no language produces, goes through the steps of UAX #15 here instead.

namespace corvenna::canonical {
namespace {

using icu::Normalizer2;

constexpr std::size_t MIN_PIECE_LENGTH = 256;
constexpr std::size_t MAX_ICU_PIECE_LENGTH = 384;

struct Character {
  UChar32 code_point : 24;
  unsigned combining_class : 8;
};

bool is_starter(Character character) { return character.combining_class == 0; }

/// The data of NFC is built into ICU, so nothing can fail but an allocation.
void check(UErrorCode status) {
  if (U_FAILURE(status)) throw std::bad_alloc();
}

std::size_t first_piece_length(const Normalizer2& nfc, std::string_view text) {
  std::size_t length = std::min(MIN_PIECE_LENGTH, text.size());
  while (length < text.size() && U8_IS_TRAIL(text[length])) ++length;
  while (length < text.size()) {
    const Utf8Step step = decode_utf8(text.substr(length));
    if (nfc.hasBoundaryBefore(static_cast<UChar32>(step.code_point))) break;
    length += step.length;
  }
  return length;
}

std::vector<Character> decompose(const Normalizer2& nfc, std::string_view text) {
  std::vector<Character> characters;
  icu::UnicodeString parts;
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text);
    text.remove_prefix(step.length);
    const auto whole = static_cast<UChar32>(step.code_point);
    if (!nfc.getDecomposition(whole, parts)) parts.setTo(whole);
    for (std::int32_t index = 0; index < parts.length(); index = parts.moveIndex32(index, 1)) {
      const UChar32 part = parts.char32At(index);
      characters.push_back({part, nfc.getCombiningClass(part)});
    }
  }
  return characters;
}

/// Sorts each run of marks by class, keeping the order within a class.
void order_marks(std::vector<Character>& characters) {
  for (auto end = characters.begin(); end != characters.end();) {
    auto place = std::find_if_not(end, characters.end(), is_starter);
    end = std::find_if(place, characters.end(), is_starter);
    std::map<unsigned, std::vector<Character>> by_class;
    for (const Character mark : std::span(place, end)) {
      by_class[mark.combining_class].push_back(mark);
    }
    for (const auto& [_, marks] : by_class) place = std::ranges::copy(marks, place).out;
  }
}

void compose(const Normalizer2& nfc, std::vector<Character>& characters) {
  std::size_t kept = 0;
  std::optional<std::size_t> starter;
  for (const Character next : characters) {
    if (starter &&
        (*starter == kept - 1 || characters[kept - 1].combining_class < next.combining_class)) {
      Character& base = characters[*starter];
      if (const UChar32 both = nfc.composePair(base.code_point, next.code_point); both >= 0) {
        base.code_point = both;
        continue;
      }
    }
    if (is_starter(next)) starter = kept;
    characters[kept++] = next;
  }
  characters.resize(kept);
}

void append_long_piece(std::string& out, const Normalizer2& nfc, std::string_view piece) {
  std::vector<Character> characters = decompose(nfc, piece);
  order_marks(characters);
  compose(nfc, characters);
  for (const Character character : characters) append_utf8(out, character.code_point);
}

void append_short_piece(std::string& out, const Normalizer2& nfc, std::string_view piece) {
  icu::StringByteSink sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  nfc.normalizeUTF8(0, piece, sink, nullptr, status);
  check(status);
}

}  // namespace

std::string to_nfc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const Normalizer2* nfc = Normalizer2::getNFCInstance(status);
  check(status);

  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, first_piece_length(*nfc, text));
    text.remove_prefix(piece.size());
    if (piece.size() <= MAX_ICU_PIECE_LENGTH) {
      append_short_piece(out, *nfc, piece);
    } else {
      append_long_piece(out, *nfc, piece);
    }
  }
  return out;
}

}  // namespace corvenna::canonical
