#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "base/alphabet.h"
#include "base/bytes.h"

// The core of every encoding whose alphabet has a power of two for its size: each symbol carries
// the next few bits, most significant first. Padding is the caller's business.

namespace corvenna {

struct BitDecodeError {
  enum class Kind {
    Symbol,     ///< The symbol at `offset` is not in the alphabet.
    Length,     ///< No number of bytes gives this many symbols.
    SpareBits,  ///< The last symbol, at `offset`, has bits set that belong to no byte.
  };

  Kind kind;
  std::size_t offset;
};

std::string encode_bits(const Alphabet& alphabet, BytesView bytes);
std::expected<Bytes, BitDecodeError> decode_bits(const Alphabet& alphabet, std::string_view text);

}  // namespace corvenna
