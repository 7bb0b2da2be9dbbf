#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace corvenna {

/// The low three bits of a field's key in the Protocol Buffers encoding.
enum class WireType { Varint, SixtyFourBit, LengthDelimited, StartGroup, EndGroup, ThirtyTwoBit };

inline constexpr unsigned WIRE_TYPE_BITS = 3;
inline constexpr unsigned WIRE_TYPE_MASK = 7;

/// Takes the primitives of the Protocol Buffers encoding off the front of some bytes.
class WireReader {
 public:
  explicit WireReader(BytesView bytes) : rest_(bytes) {}

  std::size_t remaining() const { return rest_.size(); }

  /// Nothing if the varint is cut short or exceeds 64 bits.
  std::optional<std::uint64_t> varint() {
    std::uint64_t value = 0;
    for (unsigned shift = 0; !rest_.empty(); shift += 7) {
      const std::uint64_t byte = static_cast<std::uint8_t>(rest_.front());
      rest_.remove_prefix(1);
      if (shift == 63 && byte > 1) break;
      value |= (byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
    return std::nullopt;
  }

  /// Nothing if fewer than `count` bytes remain.
  std::optional<BytesView> take(std::uint64_t count) {
    if (count > rest_.size()) return std::nullopt;
    const BytesView taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }

 private:
  BytesView rest_;
};

}  // namespace corvenna
