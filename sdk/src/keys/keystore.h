#pragma once

#include "base/file.h"
#include "base/io_error.h"
#include "sdk/src/keys/signer.h"

namespace corvenna {

/// The identity key file: the 32 bytes of an Ed25519 seed, for its owner alone. The calls block.
struct Keystore {
  /// A file that the group or others may use, or of another length, is InvalidData.
  static IoResult<CorvennaSigner> load(const Path& path);

  /// As load(), but creates a missing file from a random seed. The file appears complete or not at
  /// all and is never replaced, so processes that start together end up with the same key.
  static IoResult<CorvennaSigner> load_or_generate(const Path& path);
};

}  // namespace corvenna
