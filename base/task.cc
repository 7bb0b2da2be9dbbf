/*
 * Starts coroutines on strands and lets a handle abort them. The deferred start and then the
 * completion handler own the State, while handles hold it weakly, so once a task has finished
 * abort() finds nothing to signal.
 */
#include "base/task.h"

#include <exception>
#include <new>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace corvenna {

struct TaskHandle::State {
  Strand strand;
  asio::cancellation_signal signal;
};

namespace {

// What is thrown on from here leaves the completion handler and then io_context::run() on the
// worker, where nothing catches it.
void rethrow_if_defect(const std::exception_ptr& exception) {
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const boost::system::system_error& error) {
    if (!is_abort(error)) throw;
  } catch (const std::bad_alloc&) {
    return;
  }
}

}  // namespace

bool is_abort(const std::exception& exception) {
  const auto* error = dynamic_cast<const boost::system::system_error*>(&exception);
  return error != nullptr && error->code() == asio::error::operation_aborted;
}

void TaskHandle::abort() const {
  const auto state = state_.lock();
  if (!state) return;
  // A cancellation_signal is not thread-safe, so it is emitted on the task's strand. The start was
  // queued there before any handle existed, so the slot is connected by then.
  asio::post(state->strand, [weak = state_] {
    if (const auto running = weak.lock()) running->signal.emit(asio::cancellation_type::terminal);
  });
}

TaskHandle spawn_on(const Strand& strand, Task<> task) {
  auto state = std::make_shared<TaskHandle::State>(strand);
  // co_spawn alone would run the task's beginning inside this call. Deferring it rather than
  // posting it lets this worker go on with the task instead of waking another.
  asio::defer(strand, [state, task = std::move(task)]() mutable {
    // Holding state keeps the signal alive for as long as the task may use its slot.
    auto finish = [state](const std::exception_ptr& error) { rethrow_if_defect(error); };
    asio::co_spawn(state->strand, std::move(task),
                   asio::bind_cancellation_slot(state->signal.slot(), std::move(finish)));
  });
  return TaskHandle(state);
}

TaskHandle spawn(const Strand& neighbour, Task<> task) {
  return spawn_on(asio::make_strand(neighbour.get_inner_executor()), std::move(task));
}

Task<> sleep_for(std::chrono::nanoseconds duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(USE_TASK);
}

}  // namespace corvenna
