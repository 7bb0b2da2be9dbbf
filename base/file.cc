/*
 * Wraps POSIX file calls so that failures come back as IoResult values. Paths are opened through
 * one helper, which checks them for NUL and adds close-on-exec. The loops that read or write a
 * whole buffer build on single calls that may transfer less than asked, and go on from where the
 * last one stopped.
 */
#include "base/file.h"

#include <unistd.h>

#include <array>
#include <new>

#include "base/result.h"

namespace corvenna {
namespace {

/// Makes a system call that returns -1 on failure until no signal interrupts it.
template <class Call>
auto uninterrupted(Call call) -> IoResult<decltype(call())> {
  while (true) {
    // errno means something only after a -1, and it must be read before another call can change
    // it.
    if (auto result = call(); result != -1) return result;
    if (errno != EINTR) return last_os_error();
  }
}

IoResult<FileDescriptor> open_relative(int directory, const Path& path, int flags, mode_t mode) {
  RETURN_IF_ERROR(check_path(path));
  ASSIGN_OR_RETURN(int fd, uninterrupted([&] {
                     return ::openat(directory, path.c_str(), flags | O_CLOEXEC, mode);
                   }));
  return FileDescriptor(fd);
}

std::unexpected<IoError> out_of_memory() { return std::unexpected(IoError::from_errno(ENOMEM)); }

std::size_t physical_memory() {
  return static_cast<std::size_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  // A descriptor of -1 marks an object that owns nothing, such as one moved from. An interrupted
  // close is not repeated: Linux has freed the number by then, and another thread may already have
  // it.
  if (fd_ >= 0) ::close(fd_);
}

IoResult<FileDescriptor> FileDescriptor::open(const Path& path, int flags, mode_t mode) {
  return open_relative(AT_FDCWD, path, flags, mode);
}

IoResult<FileDescriptor> FileDescriptor::open_at(const Path& name, int flags) const {
  // openat() ignores fd_ if `name` is absolute. The mode of 0 matters only with flags that create
  // a file.
  return open_relative(fd_, name, flags, 0);
}

IoResult<struct stat> FileDescriptor::metadata() const {
  struct stat status{};
  if (::fstat(fd_, &status) != 0) return last_os_error();
  return status;
}

IoResult<std::size_t> FileDescriptor::read_some(std::span<char> buffer) const {
  return uninterrupted([&] { return ::read(fd_, buffer.data(), buffer.size()); });
}

IoResult<void> FileDescriptor::read_exact_at(std::span<char> buffer, std::uint64_t offset) const {
  while (!buffer.empty()) {
    ASSIGN_OR_RETURN(const ssize_t count, uninterrupted([&] {
                       return ::pread(fd_, buffer.data(), buffer.size(),
                                      static_cast<off_t>(offset));
                     }));
    // A count of 0 with room left in the buffer means the file ends before the range does; without
    // this check the loop would never finish.
    if (count == 0) {
      return std::unexpected(IoError{IoError::Kind::InvalidData, "unexpected end of file"});
    }
    buffer = buffer.subspan(count);
    offset += count;
  }
  return {};
}

IoResult<Bytes> FileDescriptor::read_all() const try {
  ASSIGN_OR_RETURN(const struct stat status, metadata());
  const auto size = static_cast<std::size_t>(status.st_size);
  // The kernel may grant more than it has and kill the process once the pages are touched.
  static const std::size_t limit = physical_memory() / 2;
  // Refused before reserve(), so that a huge size does not even claim address space.
  if (size > limit) return out_of_memory();

  // The size is only a hint: the file may grow or shrink while it is read.
  Bytes content;
  content.reserve(size);
  std::array<char, std::size_t{64} * 1024> buffer;
  while (true) {
    ASSIGN_OR_RETURN(const std::size_t count, read_some(buffer));
    if (count == 0) return content;
    // Checked again for each chunk, because files such as those in /proc report a size of 0 and
    // others grow while they are read.
    if (content.size() + count > limit) return out_of_memory();
    content.append(buffer.data(), count);
  }
} catch (const std::bad_alloc&) {
  return out_of_memory();
}

IoResult<void> FileDescriptor::write_all(BytesView bytes) const {
  while (!bytes.empty()) {
    ASSIGN_OR_RETURN(const ssize_t count,
                     uninterrupted([&] { return ::write(fd_, bytes.data(), bytes.size()); }));
    // `bytes` is not empty here, so a count of 0 means no progress, and repeating the call could
    // go on forever.
    if (count == 0) {
      return std::unexpected(IoError{IoError::Kind::WriteZero, "failed to write whole buffer"});
    }
    bytes.remove_prefix(count);
  }
  return {};
}

IoResult<void> FileDescriptor::sync() const {
  RETURN_IF_ERROR(uninterrupted([&] { return ::fsync(fd_); }));
  return {};
}

IoResult<void> check_path(const Path& path) {
  if (!path.native().contains('\0')) return {};
  return std::unexpected(IoError{IoError::Kind::InvalidInput, "path contains a NUL byte"});
}

IoResult<Bytes> read_file(const Path& path) {
  ASSIGN_OR_RETURN(const auto file, FileDescriptor::open(path, O_RDONLY));
  return file.read_all();
}

IoResult<void> ensure_directory(const Path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // On POSIX systems the value of this error code is an errno number.
  if (error) return std::unexpected(IoError::from_errno(error.value()));
  return {};
}

IoResult<void> sync_parent_directory(const Path& path) {
  // A bare name such as `a.txt` has no parent path, and its directory is the current one.
  const Path parent = path.has_parent_path() ? path.parent_path() : ".";
  ASSIGN_OR_RETURN(const auto directory, FileDescriptor::open(parent, O_RDONLY | O_DIRECTORY));
  return directory.sync();
}

}  // namespace corvenna
