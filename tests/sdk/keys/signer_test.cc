/*
 * Builds a signer from a published seed and compares its public key, DID and signature with known
 * values, then verifies the signature for the right message and for a wrong one.
 */
#include "sdk/src/keys/signer.h"

#include <gmock/gmock.h>

#include "base/hex.h"

namespace corvenna {
namespace {

// Test 2 of RFC 8032, section 7.1. The DID is from npm's multiformats.
TEST(SignerTest, SignsAsRfc8032Does) {
  const auto seed = hex_decode("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
  const auto signer = CorvennaSigner::from_seed(to_byte_array<32>(seed.value()).value());
  const VerifyingKey& key = *signer.did().verifying_key();
  EXPECT_EQ(hex_encode(as_bytes(key)),
            "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  EXPECT_EQ(to_string(signer.did()), "did:key:z6MkiaMbhXHNA4eJVCCj8dbzKzTgYDKf6crKgHVHid1F1WCT");

  // Ed25519 signatures are deterministic, so the bytes can be compared exactly.
  const Signature signature = signer.sign("r");
  EXPECT_EQ(hex_encode(as_bytes(signature)),
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
            "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  EXPECT_TRUE(verify_signature(key, "r", signature));
  // The letters r and s, 0x72 and 0x73, differ in a single bit.
  EXPECT_FALSE(verify_signature(key, "s", signature));
}

}  // namespace
}  // namespace corvenna
