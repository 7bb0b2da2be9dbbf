/*
 * Makes uuids by hashing their parts, and writes uuids as hyphenated text.
 */
#include "standin/uuid.h"

#include <fmt/format.h>

#include "base/hex.h"
#include "sdk/src/canonical/content.h"

namespace corvenna::standin {

Bytes derive_uuid(std::initializer_list<BytesView> parts) {
  Bytes joined;
  // The length before each part keeps the borders apart: "ab", "c" joins to "2:ab1:c", but "a",
  // "bc" to "1:a2:bc".
  for (const BytesView part : parts) joined += fmt::format("{}:{}", part.size(), part);
  ContentId hash = canonical::content_id_from_canonical(MediaClass::Binary, joined);
  // The version (8, custom) and the variant of RFC 9562.
  hash[6] = (hash[6] & 0x0F) | 0x80;
  // The mask keeps the low six bits and sets the top two to 10.
  hash[8] = (hash[8] & 0x3F) | 0x80;
  return Bytes(as_bytes(hash).substr(0, 16));
}

std::string hyphenated(BytesView uuid) {
  std::string text = hex_encode(uuid);
  // Each position counts the hyphens put in before it, so they must go in ascending order: 13 is
  // 12 digits and one hyphen.
  for (const std::size_t position : {8, 13, 18, 23}) text.insert(position, 1, '-');
  return text;
}

}  // namespace corvenna::standin
