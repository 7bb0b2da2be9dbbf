/*
 * Bounds the waits of the tests: one function aborts the program with a message, the other polls
 * until a deadline, pausing 2 milliseconds between tries.
 */
#include "tests/support/async.h"

#include <cstdlib>
#include <thread>

#include <fmt/format.h>

namespace corvenna {

void abort_on_timeout(std::string_view awaited) {
  fmt::print(stderr, "timed out waiting for {}\n", awaited);
  std::abort();
}

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + TEST_TIMEOUT;
  // The condition is tried before the clock, so it runs at least once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace corvenna
