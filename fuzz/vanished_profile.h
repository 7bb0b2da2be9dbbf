#pragma once

#include "src/profile/profile.h"
#include "tests/support/scratch_directory.h"

namespace corvenna {

/// A profile whose directory is gone. It can store nothing, so no input changes the next one's run.
inline Profile vanished_profile() {
  return Profile::load_or_create(ScratchDirectory().path(), "fuzz").value();
}

}  // namespace corvenna
