#pragma once

#include <string>
#include <vector>

#include "base/file.h"

namespace corvenna {

/// A new, empty directory that goes away with everything in it. Its path is canonical.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const Path& path() const { return path_; }
  Path operator/(const Path& name) const { return path_ / name; }

  /// Writes the file `name`, making the directories on its way, and returns its path.
  Path write(const Path& name, BytesView content, mode_t mode = 0600) const;

  /// The names in the directory `name`, sorted.
  std::vector<std::string> list(const Path& name = {}) const;

 private:
  Path path_;
};

}  // namespace corvenna
