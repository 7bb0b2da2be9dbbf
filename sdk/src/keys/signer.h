#pragma once

#include "base/bytes.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/keys/secret.h"
#include "sdk/src/keys/verifying_key.h"

namespace corvenna {

/// An Ed25519 identity. Any thread may use it; each copy wipes its secret when it is destroyed.
class CorvennaSigner {
 public:
  /// `seed` is the private key of RFC 8032. Every value is valid.
  static CorvennaSigner from_seed(const ByteArray<32>& seed);

  /// Always of the key form.
  const CorvennaDid& did() const { return did_; }

  Signature sign(BytesView message) const;

 private:
  /// The seed, then the verifying key.
  using SigningKey = Secret<64>;

  CorvennaSigner(const CorvennaDid& did, const SigningKey& signing_key)
      : did_(did), signing_key_(signing_key) {}

  CorvennaDid did_;
  SigningKey signing_key_;
};

}  // namespace corvenna
