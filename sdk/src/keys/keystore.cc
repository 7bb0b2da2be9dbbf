/*
 * Turns a seed file into a signer, creating the file first if it is missing. Loading reads the
 * file through one descriptor, then checks permissions and length before the seed is used.
 * Creation writes a random seed to a temporary file and publishes it under the final name only if
 * that name is free. Whoever loses that race loads the winner's file. The kinds of the errors
 * steer these steps.
 */
#include "sdk/src/keys/keystore.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "base/random.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace corvenna {
namespace {

using Seed = Secret<32>;

// `length` is the size found and may exceed the seed, which then holds just the first 32 bytes.
struct KeyFile {
  Seed seed;
  std::size_t length;
  mode_t permissions;
};

/// Reads until `buffer` is full or the file ends, and returns the count.
IoResult<std::size_t> read_up_to(const FileDescriptor& file, std::span<std::uint8_t> buffer) {
  const std::span chars(reinterpret_cast<char*>(buffer.data()), buffer.size());
  std::size_t total = 0;
  while (total < chars.size()) {
    ASSIGN_OR_RETURN(const std::size_t count, file.read_some(chars.subspan(total)));
    if (count == 0) break;
    total += count;
  }
  return total;
}

/// Neither waits for a FIFO's writer nor reads more than it takes to see that a file is too long.
IoResult<KeyFile> read_key_file(const Path& path) {
  ASSIGN_OR_RETURN(const auto file, FileDescriptor::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  KeyFile key;
  ByteArray<1> beyond;
  ASSIGN_OR_RETURN(key.length, read_up_to(file, key.seed.bytes));
  // One byte past the seed is enough to tell a longer file from a valid one.
  ASSIGN_OR_RETURN(const std::size_t excess, read_up_to(file, beyond));
  ASSIGN_OR_RETURN(const struct stat status, file.metadata());
  // A 100-byte file is reported as 100. Where the reported size is smaller than what was read, as
  // for a device with size 0, the count read stands: 33.
  if (excess > 0) key.length = std::max<std::size_t>(key.length + excess, status.st_size);
  key.permissions = status.st_mode & 0777;
  return key;
}

std::unexpected<IoError> invalid_data(std::string message) {
  return std::unexpected(IoError{IoError::Kind::InvalidData, std::move(message)});
}

IoResult<CorvennaSigner> load_signer(const Path& path) {
  ASSIGN_OR_RETURN(const KeyFile key, read_key_file(path));
  // The mask covers the bits of group and others: 0640 leaves 040 and is refused, while 0600 and
  // 0400 pass.
  if ((key.permissions & 0077) != 0) {
    return invalid_data(fmt::format(
        "unsafe permissions 0o{:o} — the key is group/world-accessible; run `chmod 600 {}`",
        key.permissions, path.native()));
  }
  if (key.length != key.seed.bytes.size()) {
    return invalid_data(fmt::format("expected a 32-byte Ed25519 seed, found {} bytes", key.length));
  }
  return CorvennaSigner::from_seed(key.seed.bytes);
}

IoResult<CorvennaSigner> generate_signer(const Path& path) {
  Seed seed;
  if (const auto drawn = fill_random(seed.bytes); !drawn) {
    return std::unexpected(IoError{IoError::Kind::Other, drawn.error().message});
  }
  // The temporary file sits beside its target, since a link or rename can't cross file systems.
  // For "id.key" its name begins with ".id.key.".
  const Path prefix = path.parent_path() / fmt::format(".{}.", path.filename().native());
  ASSIGN_OR_RETURN(auto temporary, TemporaryFile::create_unique(prefix));
  RETURN_IF_ERROR(temporary.file().write_all(as_bytes(seed.bytes)));
  RETURN_IF_ERROR(std::move(temporary).publish_new(path));
  return CorvennaSigner::from_seed(seed.bytes);
}

bool failed_with(const IoResult<CorvennaSigner>& result, IoError::Kind kind) {
  return !result && result.error().kind == kind;
}

}  // namespace

IoResult<CorvennaSigner> Keystore::load(const Path& path) {
  auto signer = load_signer(path);
  // The added context must leave the error's kind as it was, because load_or_generate() decides by
  // it.
  if (!signer) return std::unexpected(signer.error().with_context("keystore " + path.native()));
  return signer;
}

IoResult<CorvennaSigner> Keystore::load_or_generate(const Path& path) {
  auto existing = load(path);
  // Only a missing file leads to a new key. One with wrong permissions or length is returned as an
  // error and left alone.
  if (!failed_with(existing, IoError::Kind::NotFound)) return existing;

  auto generated = generate_signer(path);
  if (!failed_with(generated, IoError::Kind::AlreadyExists)) return generated;

  // Either another process was quicker, or the name is taken by a symbolic link to nothing.
  auto winner = load(path);
  // For such a link NotFound would mislead, so the error that the name is taken is returned
  // instead.
  return failed_with(winner, IoError::Kind::NotFound) ? generated : winner;
}

}  // namespace corvenna
