/*
 * Keeps grants under the CID they were handed over with, so that a list of cited CIDs is enough to
 * find their envelopes.
 */
#include "sdk/src/delegations/delegation_store.h"

namespace corvenna {

bool DelegationStore::insert(SharedGrant grant) {
  // Refers into the grant, which stays alive because its pointer moves into the map.
  const Bytes& cid = grant->cid();
  return grants_.insert_or_assign(cid, std::move(grant)).second;
}

std::vector<v1::DelegationEnvelope> DelegationStore::envelopes_for(
    std::span<const Cid> cids) const {
  std::vector<v1::DelegationEnvelope> envelopes;
  for (const Cid& cid : cids) {
    // An unknown CID is passed over, so the result can be shorter than cids.
    if (const auto found = grants_.find(cid.bytes()); found != grants_.end()) {
      envelopes.push_back(found->second->envelope());
    }
  }
  return envelopes;
}

}  // namespace corvenna
