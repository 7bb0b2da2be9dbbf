#pragma once

#include <memory>
#include <string>

#include "sdk/src/keys/signer.h"
#include "src/profile/file_delegation_store.h"

namespace corvenna {

/// A named identity and the delegations granted to it, kept in one directory:
///
///     profiles/{name}/key.ed25519
///     profiles/{name}/delegations/{cid in hexadecimal}
struct Profile {
  /// Creates whatever is missing beneath `config_dir`. Blocks.
  static IoResult<Profile> load_or_create(const Path& config_dir, std::string name);

  std::string did() const { return to_string(signer.did()); }

  CorvennaSigner signer;
  std::string name;
  Path dir;
  std::unique_ptr<FileDelegationStore> delegations;
};

}  // namespace corvenna
