#pragma once

#include <future>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>

#include "base/task.h"

namespace corvenna {

/// The worker threads on which every task runs.
class Runtime {
 public:
  /// Starts one worker a processor, from two to four. Throws std::system_error if the system
  /// refuses.
  Runtime();

  /// Stops the workers and destroys unfinished tasks where they wait.
  ~Runtime();

  Strand make_strand() { return asio::make_strand(context_); }

  /// Starts `task` for a thread outside the runtime, which may then wait for the result.
  template <class T>
  std::future<T> start(Task<T> task) {
    std::promise<T> promise;
    auto result = promise.get_future();
    spawn_on(make_strand(), fulfil(std::move(promise), std::move(task)));
    return result;
  }

 private:
  template <class T>
  static Task<> fulfil(std::promise<T> promise, Task<T> task) {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      promise.set_value();
    } else {
      promise.set_value(co_await std::move(task));
    }
  }

  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  std::vector<std::jthread> workers_;
};

}  // namespace corvenna
