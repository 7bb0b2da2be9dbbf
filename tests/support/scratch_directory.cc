/*
 * Makes a uniquely named directory under the system's temporary one, resolves it to a canonical
 * path, and removes it with its owner.
 */
#include "tests/support/scratch_directory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace corvenna {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string name = fs::temp_directory_path() / "corvenna-test-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category());
  path_ = fs::canonical(name);
}

ScratchDirectory::~ScratchDirectory() {
  // A failed removal is dropped, since an exception leaving a destructor would end the process.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

Path ScratchDirectory::write(const Path& name, BytesView content, mode_t mode) const {
  Path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  // Set after writing, so a read-only mode such as 0400 works too, and the umask takes no bits
  // from it.
  fs::permissions(file, static_cast<fs::perms>(mode));
  return file;
}

std::vector<std::string> ScratchDirectory::list(const Path& name) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_ / name)) {
    names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

}  // namespace corvenna
