/*
 * Copies a reader of unknown length into a temporary file, counting the bytes against a limit.
 * Each block is read and written in one blocking job, and the coroutine checks the total between
 * jobs.
 */
#include "sdk/src/pack/staging.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include <fmt/format.h>

#include "base/blocking.h"
#include "base/result.h"
#include "base/text.h"

namespace corvenna::pack {
namespace {

IoResult<TemporaryFile> create_staged_file() {
  const char* directory = std::getenv("TMPDIR");
  const Path prefix = Path(directory != nullptr ? directory : "/tmp") / "corvenna-sdk-pack-stream-";
  auto file = TemporaryFile::create_unique(prefix);
  if (!file) file.error().message += " at path " + quote_string(prefix.native());
  return file;
}

IoResult<std::size_t> copy_block(const FileDescriptor& from, const FileDescriptor& to,
                                 std::span<char> buffer) {
  // A count of 0 means that the reader has ended.
  ASSIGN_OR_RETURN(const std::size_t count, from.read_some(buffer));
  RETURN_IF_ERROR(to.write_all({buffer.data(), count}));
  return count;
}

}  // namespace

Task<SdkResult<StagedArtefact>> stage_async_reader(const FileDescriptor& reader,
                                                   std::uint64_t max_bytes) {
  ASSIGN_OR_CO_RETURN(auto copy, co_await run_blocking(create_staged_file));

  // Block by block, so that an abort takes effect at once and other work gets its turn in the pool.
  Bytes buffer(BLOCK_SIZE, '\0');
  std::uint64_t length = 0;
  while (true) {
    // Asks for up to one byte more than the limit allows: with 10 of 10 bytes copied it still asks
    // for 1, and getting it proves the excess. Adding 1 after the minimum can't overflow, even for
    // the largest limit.
    const std::size_t wanted = std::min<std::uint64_t>(BLOCK_SIZE - 1, max_bytes - length) + 1;
    ASSIGN_OR_CO_RETURN(const std::size_t count, co_await run_blocking([&] {
                          return copy_block(reader, copy.file(), {buffer.data(), wanted});
                        }));
    if (count == 0) break;
    length += count;
    if (length > max_bytes) {
      co_return std::unexpected(
          SdkError::local(fmt::format("pack stream exceeds max_bytes {}", max_bytes)));
    }
  }

  // Write errors that the system reports late surface here, before any upload begins.
  CO_RETURN_IF_ERROR(co_await run_blocking([&] { return copy.file().sync(); }));
  co_return StagedArtefact{std::move(copy), length};
}

}  // namespace corvenna::pack
