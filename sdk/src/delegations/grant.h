#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "corvenna/v1/delegation.pb.h"
#include "sdk/src/ucan/delegation.h"

namespace corvenna {

/// A delegation as someone handed it over, decoded once so that citing it costs nothing. It may be
/// junk. Immutable, and shared between the profile and the clients that cite it.
class Grant {
 public:
  explicit Grant(v1::DelegationEnvelope envelope)
      : envelope_(std::move(envelope)),
        delegation_(ucan::decode_delegation(envelope_.envelope())) {}

  const v1::DelegationEnvelope& envelope() const { return envelope_; }

  /// The CID under which it was handed over.
  const Bytes& cid() const { return envelope_.cid(); }

  /// Nothing if the envelope does not decode.
  const std::optional<ucan::Delegation>& delegation() const { return delegation_; }

  /// Whether the envelope is a delegation and cid() is really its own.
  bool is_intact() const { return delegation_ && delegation_->cid.bytes() == cid(); }

 private:
  v1::DelegationEnvelope envelope_;
  std::optional<ucan::Delegation> delegation_;
};

using SharedGrant = std::shared_ptr<const Grant>;

}  // namespace corvenna
