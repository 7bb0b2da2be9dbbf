#pragma once

#include <cstdint>
#include <span>

#include "base/bytes.h"
#include "base/io_error.h"
#include "base/result.h"

namespace corvenna {

/// Fills `buffer` from the system's random source, which is fit for keys.
IoResult<void> fill_random(std::span<std::uint8_t> buffer);

template <std::size_t N>
IoResult<ByteArray<N>> random_bytes() {
  ByteArray<N> bytes;
  RETURN_IF_ERROR(fill_random(bytes));
  return bytes;
}

}  // namespace corvenna
