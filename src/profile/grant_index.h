#pragma once

#include <map>
#include <optional>
#include <vector>

#include "sdk/src/delegations/grant.h"

namespace corvenna {

/// Grants by CID, and by subject so that a call never pays for the grants of other subjects. Lists
/// are in the byte order of the CIDs. Not thread-safe.
class GrantIndex {
 public:
  /// Adds `grant` in place of any with its CID.
  void insert(const SharedGrant& grant);

  /// Null if there is none.
  SharedGrant find(const Bytes& cid) const;

  std::vector<SharedGrant> all() const;

  /// The grants that name `subject` or no subject, and those too broken to tell.
  std::vector<SharedGrant> concerning(const CorvennaDid& subject) const;

 private:
  using ByCid = std::map<Bytes, SharedGrant>;

  ByCid by_cid_;
  std::map<std::optional<CorvennaDid>, ByCid> by_subject_;
};

}  // namespace corvenna
