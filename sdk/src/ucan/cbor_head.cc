/*
 * Writes and reads the head of a CBOR item: three bits of major type, five low bits, and up to
 * eight big-endian bytes of argument. Reading takes any width and writing picks the shortest, so a
 * head that passes through both is normalised.
 */
#include "sdk/src/ucan/cbor_head.h"

#include <cstddef>
#include <utility>

namespace corvenna::cbor {
namespace {

// The low five bits of the first byte hold a small argument themselves. From 24 to 27 they say that
// it follows in 1, 2, 4 or 8 bytes.
constexpr unsigned FIRST_WIDE = 24;
constexpr unsigned LAST_WIDE = 27;

unsigned width_of(unsigned low_bits) {
  return low_bits < FIRST_WIDE ? 0 : 1U << (low_bits - FIRST_WIDE);
}

unsigned low_bits_for(std::uint64_t argument) {
  if (argument < FIRST_WIDE) return argument;
  // For 500 one byte is too few, as 500 >> 8 is 1, so two are used. Stopping at LAST_WIDE avoids a
  // shift by 64, which is undefined.
  unsigned low_bits = FIRST_WIDE;
  while (low_bits < LAST_WIDE && argument >> (8 * width_of(low_bits)) != 0) ++low_bits;
  return low_bits;
}

}  // namespace

void append_head(Bytes& out, Head head) {
  const unsigned low_bits = low_bits_for(head.argument);
  out += static_cast<char>(std::to_underlying(head.major) << 5U | low_bits);
  for (unsigned left = width_of(low_bits); left > 0; --left) {
    out += static_cast<char>(head.argument >> (8 * (left - 1)));
  }
}

std::optional<Head> take_head(BytesView& rest) {
  if (rest.empty()) return std::nullopt;
  const auto first = static_cast<std::uint8_t>(rest.front());
  const unsigned low_bits = first & 0x1FU;
  const std::size_t width = width_of(low_bits);
  // `>=`, because the first byte counts in the size too. `rest` is still untouched here.
  if (low_bits > LAST_WIDE || width >= rest.size()) return std::nullopt;

  Head head{static_cast<Major>(first >> 5U), width == 0 ? low_bits : 0};
  for (const std::uint8_t byte : rest.substr(1, width)) head.argument = head.argument << 8U | byte;
  rest.remove_prefix(1 + width);
  return head;
}

}  // namespace corvenna::cbor
