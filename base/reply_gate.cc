#include "base/reply_gate.h"

#include <algorithm>

namespace corvenna {
namespace {

/// As a service, one gate serves the whole runtime.
class GateService : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;

  explicit GateService(asio::io_context& context)
      : service(context), gate_(std::make_shared<ReplyGate>(context)) {}

  const std::shared_ptr<ReplyGate>& gate() const { return gate_; }

 private:
  // Calls may hold the gate for longer than the runtime lives.
  void shutdown() override { gate_->stop(); }

  const std::shared_ptr<ReplyGate> gate_;
};

}  // namespace

ReplyGate::ReplyGate(asio::io_context& context) : timer_(std::in_place, context) {
  placed_.reserve(PLACES);
}

ReplyGate::Place::Place(Place&& other) noexcept
    : gate_(std::move(other.gate_)), ticket_(other.ticket_) {}

ReplyGate::Place& ReplyGate::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    if (gate_) gate_->leave(ticket_);
    gate_ = std::move(other.gate_);
    ticket_ = other.ticket_;
  }
  return *this;
}

ReplyGate::Place::~Place() {
  if (gate_) gate_->leave(ticket_);
}

void ReplyGate::Place::arrive(std::move_only_function<void()> then) {
  if (gate_) {
    gate_->arrive(ticket_, std::move(then));
  } else {
    then();
  }
}

std::shared_ptr<ReplyGate> ReplyGate::of(const Strand& strand) {
  return asio::use_service<GateService>(strand.get_inner_executor().context()).gate();
}

void ReplyGate::enter(Entry entry) {
  std::unique_lock lock(mutex_);
  waiting_.push_back(std::move(entry));
  admit(std::move(lock));
}

void ReplyGate::hold() {
  const std::scoped_lock lock(mutex_);
  ++holders_;
}

void ReplyGate::let_go() {
  std::unique_lock lock(mutex_);
  --holders_;
  admit(std::move(lock));
}

void ReplyGate::stop() {
  std::unique_lock lock(mutex_);
  timer_.reset();
  // What they hold may leave the gate as it goes.
  auto arrived = std::move(arrived_);
  auto waiting = std::move(waiting_);
  lock.unlock();
}

void ReplyGate::leave(std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  --open_;
  Then dropped;
  if (const auto placed = std::ranges::find(placed_, ticket, &Placed::ticket);
      placed != placed_.end()) {
    *placed = placed_.back();
    placed_.pop_back();
    came_ = Clock::now();
  } else if (const auto waiting = std::ranges::find(arrived_, ticket, &Arrived::first);
             waiting != arrived_.end()) {
    // Its place is gone; what was to run once it had one again goes with it, outside the lock.
    dropped = std::move(waiting->second);
    arrived_.erase(waiting);
  }
  admit(std::move(lock));
}

void ReplyGate::arrive(std::uint64_t ticket, Then then) {
  std::unique_lock lock(mutex_);
  came_ = Clock::now();
  if (const auto placed = std::ranges::find(placed_, ticket, &Placed::ticket);
      placed != placed_.end()) {
    placed->coming = false;
    lock.unlock();
    return then();
  }
  arrived_.emplace_back(ticket, std::move(then));
  admit(std::move(lock));
}

void ReplyGate::admit(std::unique_lock<std::mutex> lock) {
  // An entry may free its place at once, and so let in the next one while this runs.
  std::vector<Then> arrived;
  std::vector<std::pair<Entry, Place>> entered;
  const Clock::time_point now = Clock::now();
  while (timer_ && holders_ == 0) {
    const bool has_place = placed_.size() < PLACES;
    if (has_place && !arrived_.empty()) {
      auto [ticket, then] = std::move(arrived_.front());
      arrived_.pop_front();
      placed_.push_back({ticket, now, false});
      arrived.push_back(std::move(then));
    } else if (has_place && !waiting_.empty() && open_ < OPEN_REPLIES) {
      const std::uint64_t ticket = ++last_ticket_;
      ++open_;
      placed_.push_back({ticket, now, true});
      entered.emplace_back(std::move(waiting_.front()), Place(shared_from_this(), ticket));
      waiting_.pop_front();
    } else {
      break;
    }
  }
  watch_turns();
  lock.unlock();
  for (Then& then : arrived) then();
  for (auto& [entry, place] : entered) entry(std::move(place));
}

void ReplyGate::watch_turns() {
  if (!timer_ || holders_ > 0 || placed_.size() < PLACES) return;
  if (arrived_.empty() && (waiting_.empty() || open_ >= OPEN_REPLIES)) return;
  Clock::time_point since = Clock::time_point::max();
  for (const Placed& placed : placed_) {
    if (placed.coming) since = std::min(since, placed.since);
  }
  if (since == Clock::time_point::max()) return;
  const Clock::time_point over = std::max(since, came_) + TURN;
  if (over >= watched_until_) return;
  watched_until_ = over;
  timer_->expires_at(over);
  timer_->async_wait([weak = weak_from_this()](boost::system::error_code error) {
    const auto gate = weak.lock();
    if (!gate || error) return;
    gate->end_turns(std::unique_lock(gate->mutex_));
  });
}

void ReplyGate::end_turns(std::unique_lock<std::mutex> lock) {
  watched_until_ = Clock::time_point::max();
  const Clock::time_point now = Clock::now();
  if (came_ + TURN <= now) {
    std::erase_if(
        placed_, [&](const Placed& placed) { return placed.coming && placed.since + TURN <= now; });
  }
  admit(std::move(lock));
}

}  // namespace corvenna
