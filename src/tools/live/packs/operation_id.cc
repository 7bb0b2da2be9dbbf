/*
 * Builds operation ids from a prefix, the process id and one atomic counter.
 */
#include "src/tools/live/packs/operation_id.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

namespace corvenna {

std::string operation_id(std::string_view prefix) {
  // Shared by the different prefixes, so in process 42 "pack-fork-42-0" may be followed by
  // "pack-list-42-1".
  static std::atomic<std::uint64_t> sequence = 0;
  return fmt::format("{}-{}-{}", prefix, getpid(), sequence++);
}

}  // namespace corvenna
