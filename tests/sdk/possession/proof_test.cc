/*
 * Compares one proof with a digest from an independent tool; the three 32-byte inputs have
 * different fill bytes, so that mixing them up changes the result.
 */
#include "sdk/src/possession/proof.h"

#include <gmock/gmock.h>

#include "base/hex.h"

namespace corvenna::possession {
namespace {

// The digest is from `b3sum --keyed`.
TEST(ProofTest, IsTheKeyedHashOfNonceIssuerAndContentId) {
  const auto filled = [](char byte) { return to_byte_array<32>(Bytes(32, byte)).value(); };
  EXPECT_EQ(hex_encode(as_bytes(compute_proof(filled(1), filled(2), "did:key:issuer", filled(3)))),
            "fa9a7cedcfc50d30934c93a40bcfa755916ec67490e7f2ef00d07f3ef37a4afe");
}

}  // namespace
}  // namespace corvenna::possession
