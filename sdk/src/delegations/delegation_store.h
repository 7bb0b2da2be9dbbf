#pragma once

#include <map>
#include <span>
#include <vector>

#include "sdk/src/delegations/grant.h"

namespace corvenna {

/// The delegations that one client cites, by CID, kept for the node that asks for them.
class DelegationStore {
 public:
  /// Stores `grant` in place of any with its CID. True if the CID is new.
  bool insert(SharedGrant grant);

  /// The envelopes of those `cids` that are stored, in their order.
  std::vector<v1::DelegationEnvelope> envelopes_for(std::span<const Cid> cids) const;

 private:
  std::map<Bytes, SharedGrant> grants_;
};

}  // namespace corvenna
