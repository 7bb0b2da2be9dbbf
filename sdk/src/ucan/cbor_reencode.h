#pragma once

#include <cstddef>
#include <optional>

#include "base/bytes.h"

namespace corvenna::cbor {

/// The most arrays and maps that may be open at once.
inline constexpr std::size_t MAX_DEPTH = 128;

/// The canonical encoding of the one DAG-CBOR value that fills `bytes`, which may come from anyone.
/// Keys out of order and needlessly wide heads are put right. Anything else that DAG-CBOR forbids
/// gives nothing.
std::optional<Bytes> reencode(BytesView bytes);

}  // namespace corvenna::cbor
