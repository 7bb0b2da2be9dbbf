#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "base/runtime.h"

namespace corvenna {

/// The limit of every wait in a test: far longer than anything should take on a busy machine.
inline constexpr std::chrono::seconds TEST_TIMEOUT{60};

/// Ends the test program, which cannot go on once a wait has timed out.
[[noreturn]] void abort_on_timeout(std::string_view awaited);

template <class T>
T wait_for(std::future<T> future) {
  if (future.wait_for(TEST_TIMEOUT) != std::future_status::ready) abort_on_timeout("a task");
  return future.get();
}

/// Polls until `condition` holds; false if it never does.
[[nodiscard]] bool eventually(const std::function<bool()>& condition);

/// A fixture for tests that run tasks.
class AsyncTest : public testing::Test {
 protected:
  template <class T>
  T run(Task<T> task) {
    return wait_for(runtime.start(std::move(task)));
  }

  Runtime runtime;
};

}  // namespace corvenna
