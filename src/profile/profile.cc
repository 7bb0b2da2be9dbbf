/*
 * Assembles a profile from its directory: the directory must exist before the key is loaded or
 * generated in it, and the first step that fails ends the loading with its error.
 */
#include "src/profile/profile.h"

#include "base/result.h"
#include "sdk/src/keys/keystore.h"

namespace corvenna {

IoResult<Profile> Profile::load_or_create(const Path& config_dir, std::string name) {
  Path dir = config_dir / "profiles" / name;
  RETURN_IF_ERROR(ensure_directory(dir));
  ASSIGN_OR_RETURN(auto signer, Keystore::load_or_generate(dir / "key.ed25519"));
  ASSIGN_OR_RETURN(auto delegations, FileDelegationStore::open(dir / "delegations"));
  return Profile{std::move(signer), std::move(name), std::move(dir), std::move(delegations)};
}

}  // namespace corvenna
