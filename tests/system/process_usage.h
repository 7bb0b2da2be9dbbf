#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>

// What a running process takes of the system, and how much it may.

namespace corvenna {

inline constexpr std::size_t MIB = 1 << 20;

/// A sanitizer's shadow memory and quarantine drown every figure about memory.
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool MEMORY_IS_MEASURABLE = false;
#else
inline constexpr bool MEMORY_IS_MEASURABLE = true;
#endif

std::size_t thread_count(pid_t pid);

/// Counts the open descriptors whose numbers are less than `limit`.
std::size_t descriptor_count(pid_t pid, rlim_t limit = RLIM_INFINITY);

std::size_t resident_bytes(pid_t pid);
std::size_t peak_resident_bytes(pid_t pid);
std::chrono::nanoseconds processor_time(pid_t pid);

/// Lowers a limit of a process for as long as this lives.
class ScopedLimit {
 public:
  using Resource = decltype(RLIMIT_NOFILE);

  ScopedLimit(pid_t pid, Resource resource, rlim_t value);
  ScopedLimit(const ScopedLimit&) = delete;
  ~ScopedLimit();

 private:
  pid_t pid_;
  Resource resource_;
  rlimit before_{};
};

}  // namespace corvenna
