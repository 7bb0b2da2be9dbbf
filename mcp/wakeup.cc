/*
 * A timer serves as the signal: notify() cancels it on its executor, and wait() then returns
 * instead of throwing.
 */
#include "mcp/wakeup.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/dispatch.hpp>

namespace corvenna::mcp {

void Wakeup::notify() const {
  asio::dispatch(timer_->get_executor(), [timer = timer_] { timer->cancel(); });
}

Task<> Wakeup::wait(Clock::time_point deadline) {
  timer_->expires_at(deadline);
  co_await timer_->async_wait(asio::as_tuple(USE_TASK));
}

}  // namespace corvenna::mcp
