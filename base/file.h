#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <utility>

#include "base/bytes.h"
#include "base/io_error.h"

// Blocking file calls. Inside a task they belong in run_blocking(). Interrupted calls are repeated.

namespace corvenna {

using Path = std::filesystem::path;

/// Owns a file descriptor and closes it.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FileDescriptor();

  /// open(2), always close-on-exec. A path that holds a NUL is refused.
  static IoResult<FileDescriptor> open(const Path& path, int flags, mode_t mode = 0);

  /// As open(), for a name relative to this directory.
  IoResult<FileDescriptor> open_at(const Path& name, int flags) const;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

  IoResult<struct stat> metadata() const;

  /// Reads once and returns the count, which is 0 at the end of the file.
  IoResult<std::size_t> read_some(std::span<char> buffer) const;

  /// Fills `buffer` from `offset`, leaving the file's position alone. A file that ends too soon is
  /// an error.
  IoResult<void> read_exact_at(std::span<char> buffer, std::uint64_t offset) const;

  /// Reads to the end of the file. One that does not fit in memory is an error.
  IoResult<Bytes> read_all() const;

  IoResult<void> write_all(BytesView bytes) const;

  /// Forces data and metadata to the storage device.
  IoResult<void> sync() const;

 private:
  int fd_ = -1;
};

/// Refuses a path that holds a NUL, where a system call would silently cut it short.
IoResult<void> check_path(const Path& path);

IoResult<Bytes> read_file(const Path& path);

/// Creates the directory and its missing parents; an existing one is fine.
IoResult<void> ensure_directory(const Path& path);

/// Forces the directory that lists `path` to disk, which makes a new name there last.
IoResult<void> sync_parent_directory(const Path& path);

}  // namespace corvenna
