/*
 * Confines local file arguments to configured directories. Each root is resolved and opened once,
 * at creation. A later open() resolves the requested path, picks a root by comparing canonical
 * names, and then walks down from that root's descriptor one name at a time. The resolved path
 * thus only chooses the names to walk; the file is not opened by its full path.
 */
#include "src/tools/files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include <fmt/format.h>

#include "base/result.h"

namespace corvenna {
namespace {

// Without O_NONBLOCK, opening a named pipe would wait for a writer.
constexpr int OPEN_FILE = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
// Inherits O_NOFOLLOW, so a link in place of a directory fails the walk too.
constexpr int OPEN_DIRECTORY = OPEN_FILE | O_DIRECTORY;

/// Takes a string rather than a Path, which would first split a hostile text into millions of
/// names.
IoResult<Path> canonicalize(const std::string& path) {
  // PATH_MAX counts the terminating zero, so a text of exactly that length is already too long.
  // realpath() likewise needs a buffer of PATH_MAX bytes.
  if (path.size() >= PATH_MAX) return std::unexpected(IoError::from_errno(ENAMETOOLONG));
  RETURN_IF_ERROR(check_path(path));
  std::array<char, PATH_MAX> resolved;
  if (::realpath(path.c_str(), resolved.data()) == nullptr) return last_os_error();
  return resolved.data();
}

bool is_beneath(const Path& path, const Path& directory) {
  // Compares whole names, not characters: /data/ab is not beneath /data/a. A directory counts as
  // beneath itself.
  return std::ranges::mismatch(directory, path).in1 == directory.end();
}

// For a/b/c.txt this opens a, then b within it, then c.txt within that; a lone c.txt is opened
// straight from the root. `relative` must be free of "..", which holds for a canonical path
// beneath its root.
IoResult<FileDescriptor> open_beneath(const FileDescriptor& root, const Path& relative) {
  FileDescriptor inner;
  const FileDescriptor* directory = &root;
  for (const Path& name : relative.parent_path()) {
    // `directory` may already point at `inner`: the next name is opened through the old descriptor
    // before the new one replaces it.
    ASSIGN_OR_RETURN(inner, directory->open_at(name, OPEN_DIRECTORY));
    directory = &inner;
  }
  return directory->open_at(relative.filename(), OPEN_FILE);
}

}  // namespace

IoResult<AllowedRoots> AllowedRoots::create(std::span<const Path> paths) {
  AllowedRoots allowed;
  for (const Path& given : paths) {
    auto path = canonicalize(given);
    if (!path) {
      return std::unexpected(
          path.error().with_context("canonicalizing allowed root " + given.native()));
    }
    auto dir = FileDescriptor::open(*path, OPEN_DIRECTORY);
    // Opening fails both for something that is no directory and for a directory we may not read;
    // this tells the two apart for the message.
    if (std::error_code ignored; !dir && !std::filesystem::is_directory(*path, ignored)) {
      return std::unexpected(
          IoError{IoError::Kind::InvalidInput,
                  fmt::format("allowed root {} is not a directory", path->native())});
    }
    if (!dir) {
      return std::unexpected(
          IoError{IoError::Kind::PermissionDenied,
                  fmt::format("opening allowed root {}: {}", path->native(), dir.error().message)});
    }
    allowed.roots_.push_back({*std::move(path), *std::move(dir)});
  }
  return allowed;
}

std::expected<FileDescriptor, std::string> AllowedRoots::open(const std::string& path) const {
  if (roots_.empty()) {
    return failure("local file inputs require at least one configured allowed root");
  }
  const auto real = canonicalize(path);
  if (!real) return failure("canonicalizing local file {}: {}", path, real.error().message);

  const AllowedRoot* root = root_of(*real);
  if (root == nullptr) {
    return failure("local file {} is outside every configured allowed root", path);
  }
  // The root relative to itself would be ".", which names no file.
  if (*real == root->path) return failure("local file {} names an allowed root", path);

  auto file = open_beneath(root->dir, real->lexically_relative(root->path));
  if (!file) {
    return failure("opening local file {} beneath its allowed root: {}", path,
                   file.error().message);
  }
  // Asks the opened descriptor, not the path, so the answer is about the very file that is
  // returned. A named pipe gets this far and is refused here.
  const auto metadata = file->metadata();
  if (!metadata) return failure("reading local file metadata: {}", metadata.error().message);
  if (!S_ISREG(metadata->st_mode)) return failure("local file {} is not a regular file", path);
  return *std::move(file);
}

const AllowedRoots::AllowedRoot* AllowedRoots::root_of(const Path& path) const {
  const AllowedRoot* innermost = nullptr;
  for (const AllowedRoot& root : roots_) {
    if (is_beneath(path, root.path) &&
        (innermost == nullptr || is_beneath(root.path, innermost->path))) {
      innermost = &root;
    }
  }
  return innermost;
}

}  // namespace corvenna
