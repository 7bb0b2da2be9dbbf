#pragma once

#include "base/bytes.h"

namespace corvenna {

/// An Ed25519 public key: a compressed Edwards point.
using VerifyingKey = ByteArray<32>;

using Signature = ByteArray<64>;

/// Whether `key` decompresses to a point on the curve, of whatever order.
bool is_curve_point(const VerifyingKey& key);

/// Whether `signature` is the Ed25519 signature of `message` by the owner of `key`.
bool verify_signature(const VerifyingKey& key, BytesView message, const Signature& signature);

}  // namespace corvenna
