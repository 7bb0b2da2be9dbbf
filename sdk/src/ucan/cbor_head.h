#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"

// What the DAG-CBOR reader and writer share: the head with which every item begins.

namespace corvenna::cbor {

enum class Major : std::uint8_t { Unsigned, Negative, ByteString, Text, Array, Map, Tag, Simple };

struct Head {
  Major major;
  std::uint64_t argument;  ///< A value, a length, a count or a tag number, by the major type.
};

inline constexpr std::uint64_t LINK_TAG = 42;

inline constexpr char FALSE_BYTE = '\xF4';
inline constexpr char TRUE_BYTE = '\xF5';
inline constexpr char NULL_BYTE = '\xF6';
inline constexpr char FLOAT64_BYTE = '\xFB';

/// Appends the shortest encoding of `head`.
void append_head(Bytes& out, Head head);

/// Takes a head of any width off the front of `rest`. Nothing if it is cut short, reserved or
/// announces an indefinite length.
std::optional<Head> take_head(BytesView& rest);

}  // namespace corvenna::cbor
