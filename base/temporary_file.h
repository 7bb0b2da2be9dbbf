#pragma once

#include <utility>

#include "base/file.h"

namespace corvenna {

/// A newly created file, open for reading and writing, whose name is removed when this goes away.
/// Its calls block.
class TemporaryFile {
 public:
  /// Creates `path`, which must not exist.
  static IoResult<TemporaryFile> create(Path path, mode_t mode);

  /// Creates `prefix` followed by six random letters and digits, for its owner alone.
  static IoResult<TemporaryFile> create_unique(const Path& prefix);

  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::exchange(other.path_, {})), file_(std::move(other.file_)) {}
  ~TemporaryFile();

  const Path& path() const { return path_; }
  const FileDescriptor& file() const { return file_; }

  /// Makes the content durable under the name `target` in the same directory, replacing any file
  /// there. A crash leaves the old file or the new one, never a part.
  IoResult<void> publish(const Path& target) &&;

  /// As publish(), but fails with AlreadyExists rather than replace anything.
  IoResult<void> publish_new(const Path& target) &&;

 private:
  TemporaryFile(Path path, FileDescriptor file) : path_(std::move(path)), file_(std::move(file)) {}

  Path path_;
  FileDescriptor file_;
};

}  // namespace corvenna
