#pragma once

#include <functional>
#include <future>
#include <type_traits>

#include "base/task.h"

namespace corvenna {
namespace detail {

Task<> run_on_blocking_pool(std::function<void()> work);

}  // namespace detail

/// Runs `work` on the pool for blocking calls and long computations, which starts on first use.
/// Aborting the task does not interrupt work that was handed over: the task waits for it, so `work`
/// may refer to the task's variables.
template <class Work>
Task<std::invoke_result_t<Work&>> run_blocking(Work work) {
  std::packaged_task<std::invoke_result_t<Work&>()> job(std::move(work));
  auto result = job.get_future();
  co_await detail::run_on_blocking_pool(std::ref(job));
  co_return result.get();
}

}  // namespace corvenna
