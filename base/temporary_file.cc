/*
 * Keeps a new file under a provisional name until it is renamed or linked to its final one. A
 * non-empty `path_` marks that name as still to be unlinked by the destructor.
 */
#include "base/temporary_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/result.h"

namespace corvenna {

IoResult<TemporaryFile> TemporaryFile::create(Path path, mode_t mode) {
  ASSIGN_OR_RETURN(auto file, FileDescriptor::open(path, O_RDWR | O_CREAT | O_EXCL, mode));
  return TemporaryFile(std::move(path), std::move(file));
}

IoResult<TemporaryFile> TemporaryFile::create_unique(const Path& prefix) {
  RETURN_IF_ERROR(check_path(prefix));
  std::string name = prefix.native() + "XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return last_os_error();
  return TemporaryFile(std::move(name), FileDescriptor(fd));
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

IoResult<void> TemporaryFile::publish(const Path& target) && {
  // The content must reach the disk before the name does, or a crash could leave a partial file
  // under `target`.
  RETURN_IF_ERROR(file_.sync());
  if (std::rename(path_.c_str(), target.c_str()) != 0) return last_os_error();
  path_.clear();
  return sync_parent_directory(target);
}

IoResult<void> TemporaryFile::publish_new(const Path& target) && {
  RETURN_IF_ERROR(file_.sync());
  // Unlike rename(), link() fails with EEXIST when the target exists.
  if (::link(path_.c_str(), target.c_str()) != 0) return last_os_error();
  ::unlink(std::exchange(path_, {}).c_str());
  return sync_parent_directory(target);
}

}  // namespace corvenna
