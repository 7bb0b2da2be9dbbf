#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace corvenna {

namespace asio = boost::asio;

/// Runs its handlers one at a time, on any worker thread of the runtime.
using Strand = asio::strand<asio::io_context::executor_type>;

/// A coroutine. It starts when it is awaited and always resumes on the strand of its task.
///
/// Aborting a task cancels the operation it waits for, and its next `co_await` unwinds it like an
/// exception: what must happen on every way out belongs in a destructor. A Task that takes
/// references must be awaited while they live; one that is spawned takes values.
template <class T = void>
using Task = asio::awaitable<T, Strand>;

/// The completion token with which a Task awaits an Asio operation. Wrap it in asio::as_tuple to
/// get the operation's error as a value.
inline constexpr asio::use_awaitable_t<Strand> USE_TASK;

/// Whether `exception` is the one that unwinds an aborted task.
bool is_abort(const std::exception& exception);

/// Refers to a spawned task. Dropping the handle leaves the task running.
class TaskHandle {
 public:
  TaskHandle() = default;

  /// Asks the task to end and returns at once. Any thread may call it, also after the task ended.
  void abort() const;

 private:
  struct State;
  friend TaskHandle spawn_on(const Strand& strand, Task<> task);

  explicit TaskHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}

  std::weak_ptr<State> state_;
};

/// Starts `task` on `strand`, where it may share state with the strand's other tasks without a
/// lock. It begins after this call has returned, and runs up to its first wait however soon it is
/// aborted. Running out of memory ends the task alone; any other exception is a defect and ends the
/// process.
TaskHandle spawn_on(const Strand& strand, Task<> task);

/// Starts `task` on a new strand of the runtime that `neighbour` belongs to, so that it runs in
/// parallel with everything else.
TaskHandle spawn(const Strand& neighbour, Task<> task);

/// Waits without holding a thread.
Task<> sleep_for(std::chrono::nanoseconds duration);

}  // namespace corvenna
