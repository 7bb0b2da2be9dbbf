#pragma once

#include <cstddef>
#include <cstdint>

#include "base/task.h"
#include "base/temporary_file.h"
#include "sdk/src/error/error.h"

namespace corvenna::pack {

/// How much of an artefact one visit to the blocking pool reads, and so the most that is in memory.
inline constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 20;

/// A private copy of an artefact, from which every attempt at an upload sends the same bytes. It is
/// deleted when this goes away.
struct StagedArtefact {
  TemporaryFile copy;
  std::uint64_t length;
};

/// Copies `reader`, from its position on, into the system's temporary directory. A reader that
/// holds more than `max_bytes` is refused as soon as that shows.
Task<SdkResult<StagedArtefact>> stage_async_reader(const FileDescriptor& reader,
                                                   std::uint64_t max_bytes);

}  // namespace corvenna::pack
