/*
 * Keeps two maps over the same shared grants, one by CID and one by subject and then CID; insert()
 * has to change both together.
 */
#include "src/profile/grant_index.h"

#include <algorithm>

namespace corvenna {
namespace {

std::optional<CorvennaDid> subject_of(const Grant& grant) {
  return grant.delegation() ? grant.delegation()->subject : std::nullopt;
}

}  // namespace

void GrantIndex::insert(const SharedGrant& grant) {
  SharedGrant& entry = by_cid_[grant->cid()];
  // The grant being replaced may have had another subject, or none that could be read. Left in its
  // old group, it would still turn up in concerning().
  if (entry) by_subject_[subject_of(*entry)].erase(grant->cid());
  entry = grant;
  by_subject_[subject_of(*grant)][grant->cid()] = grant;
}

SharedGrant GrantIndex::find(const Bytes& cid) const {
  const auto found = by_cid_.find(cid);
  return found != by_cid_.end() ? found->second : nullptr;
}

std::vector<SharedGrant> GrantIndex::all() const {
  std::vector<SharedGrant> grants;
  grants.reserve(by_cid_.size());
  for (const auto& [cid, grant] : by_cid_) grants.push_back(grant);
  return grants;
}

std::vector<SharedGrant> GrantIndex::concerning(const CorvennaDid& subject) const {
  std::vector<SharedGrant> grants;
  // A grant is in one group only, and a given subject never equals nullopt, so joining the two
  // groups yields no duplicates.
  for (const auto group : {by_subject_.find(std::nullopt), by_subject_.find(subject)}) {
    if (group == by_subject_.end()) continue;
    for (const auto& [cid, grant] : group->second) grants.push_back(grant);
  }
  // Each group is in order by itself, but the two joined are not.
  std::ranges::sort(grants, {}, &Grant::cid);
  return grants;
}

}  // namespace corvenna
