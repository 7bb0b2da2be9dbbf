#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "base/file.h"

namespace corvenna {

/// The directories beneath which an agent may have files read. Immutable; its calls block.
class AllowedRoots {
 public:
  /// Resolves and opens each of `paths`, which must be directories. There may be none.
  static IoResult<AllowedRoots> create(std::span<const Path> paths);

  /// Opens the regular file that `path` resolves to, if that lies beneath a root. It is reached
  /// from the root's descriptor without following any link, so a link that appears meanwhile cannot
  /// lead outside. The error is a text for the agent.
  std::expected<FileDescriptor, std::string> open(const std::string& path) const;

 private:
  struct AllowedRoot {
    Path path;  ///< Canonical.
    FileDescriptor dir;
  };

  /// The innermost root that holds the canonical `path`, or null.
  const AllowedRoot* root_of(const Path& path) const;

  std::vector<AllowedRoot> roots_;
};

}  // namespace corvenna
