#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace corvenna {

/// Arbitrary bytes, as opposed to text. A std::string, so that they move in and out of protobuf
/// messages without a copy; they compare as unsigned.
using Bytes = std::string;
using BytesView = std::string_view;

/// Bytes of a fixed length: keys, digests, nonces.
template <std::size_t N>
using ByteArray = std::array<std::uint8_t, N>;

template <std::size_t N>
BytesView as_bytes(const ByteArray<N>& array) {
  return {reinterpret_cast<const char*>(array.data()), N};
}

/// The bytes as C libraries want them.
inline const std::uint8_t* unsigned_data(BytesView bytes) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

/// A copy of `bytes` if there are exactly N of them.
template <std::size_t N>
std::optional<ByteArray<N>> to_byte_array(BytesView bytes) {
  if (bytes.size() != N) return std::nullopt;
  ByteArray<N> array;
  std::memcpy(array.data(), bytes.data(), bytes.size());
  return array;
}

}  // namespace corvenna
