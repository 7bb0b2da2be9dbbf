/*
 * Moves bits through a small queue in both directions: each byte or symbol is shifted into
 * `pending` from below, and the oldest of its `pending_bits` unread bits are taken off the top.
 * Bits already taken are not cleared, so the mask or the cast to char has to drop them.
 */
#include "base/bit_codec.h"

#include <bit>

namespace corvenna {

std::string encode_bits(const Alphabet& alphabet, BytesView bytes) {
  const unsigned width = std::countr_zero(alphabet.size());
  const unsigned mask = alphabet.size() - 1;
  // Rounds up to make room for a partial last symbol: two bytes at six bits a symbol give (16 + 5)
  // / 6 = 3.
  std::string text((bytes.size() * 8 + width - 1) / width, '\0');
  char* out = text.data();
  unsigned pending = 0;
  unsigned pending_bits = 0;
  for (const unsigned char byte : bytes) {
    pending = pending << 8 | byte;
    for (pending_bits += 8; pending_bits >= width;) {
      pending_bits -= width;
      *out++ = alphabet.symbol(pending >> pending_bits & mask);
    }
  }
  if (pending_bits > 0) *out = alphabet.symbol(pending << (width - pending_bits) & mask);
  return text;
}

std::expected<Bytes, BitDecodeError> decode_bits(const Alphabet& alphabet, std::string_view text) {
  using enum BitDecodeError::Kind;
  const unsigned width = std::countr_zero(alphabet.size());
  Bytes bytes(text.size() * width / 8, '\0');
  char* out = bytes.data();
  unsigned pending = 0;
  unsigned pending_bits = 0;
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    const unsigned value = alphabet.value(text[offset]);
    if (value == Alphabet::INVALID) return std::unexpected(BitDecodeError{Symbol, offset});
    pending = pending << width | value;
    pending_bits += width;
    if (pending_bits >= 8) {
      pending_bits -= 8;
      *out++ = static_cast<char>(pending >> pending_bits);
    }
  }
  // A whole symbol is left over: five symbols of six bits make three bytes and leave six bits
  // unused.
  if (pending_bits >= width) return std::unexpected(BitDecodeError{Length, text.size()});
  if ((pending & ((1U << pending_bits) - 1)) != 0) {
    return std::unexpected(BitDecodeError{SpareBits, text.size() - 1});
  }
  return bytes;
}

}  // namespace corvenna
