/*
 * Runs a callable on a thread pool while the calling coroutine is suspended. The pool is a service
 * of the execution context beneath the coroutine's strand, so tasks of one context share its
 * threads.
 */
#include "base/blocking.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace corvenna::detail {
namespace {

constexpr std::size_t BLOCKING_THREADS = 4;

/// As a service it is made on first use and stopped before the runtime destroys its tasks.
class BlockingPool : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;

  explicit BlockingPool(asio::execution_context& context) : service(context) {}

  asio::thread_pool::executor_type executor() { return threads_.get_executor(); }

 private:
  void shutdown() override { threads_.join(); }

  asio::thread_pool threads_{BLOCKING_THREADS};
};

}  // namespace

Task<> run_on_blocking_pool(std::function<void()> work) {
  const Strand strand = co_await asio::this_coro::executor;
  asio::execution_context& context = strand.get_inner_executor().context();
  const auto pool = asio::use_service<BlockingPool>(context).executor();
  co_await asio::async_initiate<decltype(USE_TASK), void()>(
      [&](auto resume) {
        // `work` is a parameter kept in the coroutine's frame, so a reference to it holds until
        // the coroutine resumes.
        asio::post(pool, [&work, resume = std::move(resume)]() mutable {
          work();
          // Posting sends the handler to its own executor, so the coroutine does not continue on a
          // pool thread.
          asio::post(std::move(resume));
        });
      },
      USE_TASK);
}

}  // namespace corvenna::detail
