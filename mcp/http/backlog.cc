#include "mcp/http/backlog.h"

#include <utility>

#include "mcp/limits.h"

namespace corvenna::mcp {
namespace {

/// The replies are held back from here on, so that those that are already on their way mostly find
/// room in the rest of MAX_UNSENT_BYTES.
constexpr std::size_t HIGH_MARK = MAX_UNSENT_BYTES / 2;

/// They go on once the client has taken half of that, so that a client that takes a little at a
/// time lets a few replies in at a time, not one at each byte.
constexpr std::size_t LOW_MARK = HIGH_MARK / 2;

}  // namespace

Backlog::~Backlog() { let_go(); }

void Backlog::add_answer(std::size_t size) {
  const std::scoped_lock lock(mutex_);
  answers_ += size;
  if (size_locked() >= HIGH_MARK) hold();
}

void Backlog::remove_answer(std::size_t size) {
  const std::scoped_lock lock(mutex_);
  answers_ -= size;
}

void Backlog::settle(std::size_t passing) {
  const std::scoped_lock lock(mutex_);
  passing_ = passing;
  if (size_locked() >= HIGH_MARK) {
    hold();
  } else if (size_locked() < LOW_MARK) {
    let_go();
  }
}

void Backlog::hold() {
  if (!std::exchange(holding_, true)) replies_->hold();
}

void Backlog::let_go() {
  if (std::exchange(holding_, false)) replies_->let_go();
}

}  // namespace corvenna::mcp
