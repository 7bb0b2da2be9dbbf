#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "base/file.h"
#include "src/profile/grant_index.h"

namespace corvenna {

/// A profile's delegations: one file each, read once at start-up, and all of them in memory.
/// Thread-safe. Lists are snapshots, in the byte order of the CIDs.
class FileDelegationStore {
 public:
  /// Creates `dir` if need be and loads its regular files with hexadecimal names. Blocks.
  static IoResult<std::unique_ptr<FileDelegationStore>> open(Path dir);

  /// Stores `envelope` in place of any with its CID, and blocks until it is on disk. Only junk
  /// never replaces an intact delegation: it is then dropped, which is no error.
  IoResult<void> insert(v1::DelegationEnvelope envelope);

  std::vector<v1::DelegationEnvelope> envelopes() const;

  /// The grants that name `subject` or no subject, and those too broken to tell.
  std::vector<SharedGrant> concerning(const CorvennaDid& subject) const;

 private:
  explicit FileDelegationStore(Path dir) : dir_(std::move(dir)) {}

  bool holds_intact(const Bytes& cid) const;
  IoResult<void> write_file(const Grant& grant) const;

  const Path dir_;

  /// Held for a whole insert, so that files and memory change in the same order. Readers never wait
  /// for it. Taken before `entries_lock_`.
  std::mutex insert_lock_;

  mutable std::mutex entries_lock_;
  GrantIndex entries_;
};

}  // namespace corvenna
