#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "corvenna/v1/delegation.pb.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/ucan/cid.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna {

/// The identity whose seed is 32 times `seed_byte`.
CorvennaSigner test_signer(std::uint8_t seed_byte);

/// A valid delegation for `subject`, or for every subject, with its CID. The same arguments give
/// the same delegation, and different ones different delegations.
v1::DelegationEnvelope make_delegation(std::optional<CorvennaDid> subject, int serial = 0);

void PrintTo(const CorvennaDid& did, std::ostream* out);
void PrintTo(const Cid& cid, std::ostream* out);
void PrintTo(const InvocationArg& argument, std::ostream* out);

}  // namespace corvenna
