/*
 * Makes identities and delegations from fixed seeds, so that tests get the same keys on every run,
 * and gives GoogleTest readable output for values in failed expectations.
 */
#include "tests/support/identities.h"

#include <cstring>

#include "base/text.h"
#include "sdk/src/ucan/delegation.h"

namespace corvenna {

CorvennaSigner test_signer(std::uint8_t seed_byte) {
  ByteArray<32> seed;
  seed.fill(seed_byte);
  return CorvennaSigner::from_seed(seed);
}

v1::DelegationEnvelope make_delegation(std::optional<CorvennaDid> subject, int serial) {
  static const CorvennaSigner issuer = test_signer(0xD0);
  static const CorvennaDid audience = test_signer(0xD1).did();
  ucan::Nonce nonce{};
  // The serial number fills the first bytes of a zeroed nonce, which is all that distinguishes two
  // delegations for one subject. The CID is computed from the signed envelope and so comes after
  // it.
  std::memcpy(nonce.data(), &serial, sizeof serial);

  v1::DelegationEnvelope delegation;
  delegation.set_envelope(ucan::sign_delegation(issuer, audience, subject, "/memory", nonce));
  delegation.set_cid(Cid::of_dag_cbor(delegation.envelope()).bytes());
  return delegation;
}

void PrintTo(const CorvennaDid& did, std::ostream* out) { *out << to_string(did); }

void PrintTo(const Cid& cid, std::ostream* out) { *out << to_string(cid); }

void PrintTo(const InvocationArg& argument, std::ostream* out) {
  const bool is_text = argument.kind == InvocationArg::Kind::Text;
  *out << argument.name << '=' << (is_text ? quote_string : quote_bytes)(argument.value);
}

}  // namespace corvenna
