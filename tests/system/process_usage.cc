/*
 * Reads from Linux what a process uses, through /proc and its processor clock, and changes its
 * resource limits for the life of an object.
 */
#include "tests/system/process_usage.h"

#include <algorithm>
#include <ctime>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/file.h"

namespace corvenna {
namespace {

// Parses the number after the first occurrence of `label`. std::stoul skips the blanks and stops
// at the unit, so "VmRSS:  2048 kB" gives 2048, which callers shift by 10 to get bytes. A label
// that is absent makes substr() throw.
std::size_t status_figure(pid_t pid, std::string_view label) {
  const Bytes status = read_file(fmt::format("/proc/{}/status", pid)).value();
  return std::stoul(status.substr(status.find(label)).substr(label.size()));
}

}  // namespace

std::size_t thread_count(pid_t pid) { return status_figure(pid, "Threads:"); }

std::size_t descriptor_count(pid_t pid, rlim_t limit) {
  return std::ranges::count_if(
      std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid)),
      [&](const auto& entry) { return std::stoul(entry.path().filename()) < limit; });
}

std::size_t resident_bytes(pid_t pid) { return status_figure(pid, "VmRSS:") << 10; }

std::size_t peak_resident_bytes(pid_t pid) { return status_figure(pid, "VmHWM:") << 10; }

std::chrono::nanoseconds processor_time(pid_t pid) {
  clockid_t clock{};
  timespec used{};
  EXPECT_EQ(::clock_getcpuclockid(pid, &clock), 0);
  EXPECT_EQ(::clock_gettime(clock, &used), 0);
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

ScopedLimit::ScopedLimit(pid_t pid, Resource resource, rlim_t value)
    : pid_(pid), resource_(resource) {
  EXPECT_EQ(::prlimit(pid, resource, nullptr, &before_), 0);
  // Only the soft limit changes. The hard limit stays, because a process without privileges could
  // not raise it again when the destructor restores both.
  const rlimit lowered{value, before_.rlim_max};
  EXPECT_EQ(::prlimit(pid, resource, &lowered, nullptr), 0);
}

ScopedLimit::~ScopedLimit() { ::prlimit(pid_, resource_, &before_, nullptr); }

}  // namespace corvenna
