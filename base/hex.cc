/*
 * Reads and writes hexadecimal by giving the bit codec an alphabet of sixteen symbols, so that
 * each carries four bits.
 */
#include "base/hex.h"

#include "base/bit_codec.h"
#include "base/result.h"
#include "base/text.h"

namespace corvenna {
namespace {

constexpr Alphabet HEX("0123456789abcdef", Alphabet::Case::Either);

}  // namespace

std::string hex_encode(BytesView bytes) { return encode_bits(HEX, bytes); }

std::expected<Bytes, std::string> hex_decode(std::string_view text) {
  if (text.size() % 2 != 0) return std::unexpected("Odd number of digits");
  auto bytes = decode_bits(HEX, text);
  if (bytes) return *std::move(bytes);
  // The only possible error is Symbol: an even number of digits fills whole bytes and leaves no
  // bits over, so `offset` points at a real character.
  const std::size_t offset = bytes.error().offset;
  return failure("Invalid character {} at position {}",
                 quote_char(static_cast<unsigned char>(text[offset])), offset);
}

}  // namespace corvenna
