#include "sdk/src/keys/signer.h"

#include <sodium.h>

// sodium_init() is never called. It seeds the library's random source, ending the process if that
// fails, and picks processor-specific code. Ed25519 and SHA-2, all that is used here, need neither.

namespace corvenna {

CorvennaSigner CorvennaSigner::from_seed(const ByteArray<32>& seed) {
  VerifyingKey verifying_key;
  SigningKey signing_key;
  crypto_sign_ed25519_seed_keypair(verifying_key.data(), signing_key.bytes.data(), seed.data());
  return {CorvennaDid::key(verifying_key), signing_key};
}

Signature CorvennaSigner::sign(BytesView message) const {
  Signature signature;
  crypto_sign_ed25519_detached(signature.data(), nullptr, unsigned_data(message), message.size(),
                               signing_key_.bytes.data());
  return signature;
}

}  // namespace corvenna
