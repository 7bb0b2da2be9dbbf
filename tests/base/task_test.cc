/*
 * Checks what aborting a task does at each kind of wait, and that running out of memory ends no
 * more than the task concerned.
 */
#include "base/task.h"

#include <atomic>
#include <latch>
#include <memory>
#include <new>

#include "base/blocking.h"
#include "tests/support/async.h"

namespace corvenna {
namespace {

using TaskTest = AsyncTest;

TEST_F(TaskTest, AbortUnwindsAtTheFirstWaitAndNoSooner) {
  std::atomic<int> steps = 0;
  // The coroutine keeps its parameter in its frame, so a use count back at 1 shows that the frame
  // has been destroyed.
  auto resource = std::make_shared<int>();
  const auto sleeper = [&](std::shared_ptr<int> /*held*/) -> Task<> {
    // This inner task finishes without having to wait, so the abort must not take effect here: one
    // step is counted, the one after the sleep is not.
    co_await [&]() -> Task<> { co_return static_cast<void>(++steps); }();
    co_await sleep_for(std::chrono::hours(1));
    ++steps;
  };

  const TaskHandle handle = spawn_on(runtime.make_strand(), sleeper(resource));
  handle.abort();
  ASSERT_TRUE(eventually([&] { return resource.use_count() == 1; }));
  EXPECT_EQ(steps, 1);
  // Aborting a task that has already ended must do nothing.
  handle.abort();
}

TEST_F(TaskTest, AnAbortedTaskOutlivesItsBlockingWork) {
  // The first latch makes sure the work has begun before the abort, the second keeps it from
  // ending until after it. Both are locals used by the work, so it must be over before the test
  // returns; the 7 shows that it is.
  std::latch started(1);
  std::latch may_finish(1);
  std::promise<int> outcome;
  const auto task = [&]() -> Task<> {
    outcome.set_value(co_await run_blocking([&] {
      started.count_down();
      may_finish.wait();
      return 7;
    }));
  };

  const TaskHandle handle = spawn_on(runtime.make_strand(), task());
  started.wait();
  handle.abort();
  may_finish.count_down();
  EXPECT_EQ(wait_for(outcome.get_future()), 7);
}

TEST_F(TaskTest, RunningOutOfMemoryEndsOnlyTheTask) {
  auto ended = runtime.start(run_blocking([] { throw std::bad_alloc(); }));
  // The promise is destroyed without a value, which its future reports as a future_error; the next
  // line shows that the runtime still works.
  EXPECT_THROW(wait_for(std::move(ended)), std::future_error);
  EXPECT_EQ(run(run_blocking([] { return 1; })), 1);
}

}  // namespace
}  // namespace corvenna
