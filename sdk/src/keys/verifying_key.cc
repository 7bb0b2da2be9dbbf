#include "sdk/src/keys/verifying_key.h"

#include <sodium.h>

namespace corvenna {

bool is_curve_point(const VerifyingKey& key) {
  // Addition fails only for what is no point. The library's own test also demands a canonical
  // encoding and the main subgroup.
  VerifyingKey sum;
  return crypto_core_ed25519_add(sum.data(), key.data(), key.data()) == 0;
}

bool verify_signature(const VerifyingKey& key, BytesView message, const Signature& signature) {
  return crypto_sign_ed25519_verify_detached(signature.data(), unsigned_data(message),
                                             message.size(), key.data()) == 0;
}

}  // namespace corvenna
