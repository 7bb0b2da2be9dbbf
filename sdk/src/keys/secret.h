#pragma once

#include <cstddef>
#include <cstring>

#include "base/bytes.h"

namespace corvenna {

/// Bytes that are wiped when they go away.
template <std::size_t N>
struct Secret {
  ~Secret() { ::explicit_bzero(bytes.data(), N); }

  ByteArray<N> bytes{};
};

}  // namespace corvenna
