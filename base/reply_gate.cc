/*
 * Hands a fixed number of places to replies and keeps callbacks waiting until one is free. enter()
 * runs an entry at once or queues it in its output; the Place it gets calls arrive() once the
 * reply has come and leave() when destroyed. Whatever may let a waiting callback go on ends in
 * admit(), which starts callbacks until nothing more fits and then sets the timer that takes
 * places from slow replies. One mutex guards this state, and callbacks run with it released
 * because they may call the gate again. An empty timer_ marks a stopped gate.
 */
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
    : gate_(std::move(other.gate_)), output_(std::move(other.output_)), ticket_(other.ticket_) {}

ReplyGate::Place& ReplyGate::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    if (gate_) gate_->leave(ticket_);
    gate_ = std::move(other.gate_);
    output_ = std::move(other.output_);
    ticket_ = other.ticket_;
  }
  return *this;
}

ReplyGate::Place::~Place() {
  if (gate_) gate_->leave(ticket_);
}

void ReplyGate::Place::arrive(std::move_only_function<void()> then) {
  if (gate_) {
    gate_->arrive(*output_, ticket_, std::move(then));
  } else {
    then();
  }
}

ReplyGate::Output::~Output() {
  if (gate_) gate_->forget(*this);
}

// Passing a shared_ptr lets the Place keep this output alive; an entry that only waits does not,
// as the gate queues plain pointers.
void ReplyGate::Output::enter(Entry entry) { gate_->enter(shared_from_this(), std::move(entry)); }

void ReplyGate::Output::hold() { gate_->hold(*this); }

void ReplyGate::Output::let_go() { gate_->let_go(*this); }

std::shared_ptr<ReplyGate> ReplyGate::of(const Strand& strand) {
  // use_service() creates the service on first use, so all strands of one io_context share one
  // gate.
  return asio::use_service<GateService>(strand.get_inner_executor().context()).gate();
}

void ReplyGate::enter(Entry entry) { enter(unheld_, std::move(entry)); }

void ReplyGate::stop() {
  std::unique_lock lock(mutex_);
  timer_.reset();
  // What they hold may leave the gate as it goes.
  const auto arrived = std::move(arrived_);
  std::vector<std::deque<Entry>> waiting;
  const auto take_waiting = [&](Output* output) {
    if (std::exchange(output->is_queued_, false)) waiting.push_back(std::move(output->waiting_));
  };
  std::ranges::for_each(std::exchange(turns_, {}), take_waiting);
  std::ranges::for_each(std::exchange(parked_, {}), take_waiting);
  // Unlocked before the locals are destroyed, as a Place among them would lock the mutex again in
  // leave().
  lock.unlock();
}

void ReplyGate::enter(const std::shared_ptr<Output>& output, Entry entry) {
  std::unique_lock lock(mutex_);
  if (!timer_) return;
  if (output->holders_ == 0 && turns_.empty() && arrived_.empty() && has_room()) {
    Place place = let_in(output);
    lock.unlock();
    return entry(std::move(place));
  }
  output->waiting_.push_back(std::move(entry));
  queue(*output);
  admit(std::move(lock));
}

void ReplyGate::hold(Output& output) {
  const std::scoped_lock lock(mutex_);
  if (++output.holders_ > 1 || !output.is_queued_) return;
  std::erase(turns_, &output);
  parked_.push_back(&output);
}

void ReplyGate::let_go(Output& output) {
  std::unique_lock lock(mutex_);
  if (--output.holders_ > 0) return;
  if (output.is_queued_) {
    std::erase(parked_, &output);
    turns_.push_back(&output);
  }
  // Needed even when no entry is queued, since replies in arrived_ may have waited for this
  // output.
  admit(std::move(lock));
}

void ReplyGate::forget(Output& output) {
  std::unique_lock lock(mutex_);
  if (!output.is_queued_) return;
  std::erase(turns_, &output);
  std::erase(parked_, &output);
  std::deque<Entry> waiting = std::move(output.waiting_);
  if (!timer_) {
    lock.unlock();
    return;
  }
  // The calls still wait for their replies, which no output holds back any more.
  for (Entry& entry : waiting) unheld_->waiting_.push_back(std::move(entry));
  queue(*unheld_);
  admit(std::move(lock));
}

void ReplyGate::queue(Output& output) {
  if (std::exchange(output.is_queued_, true)) return;
  if (output.holders_ > 0) {
    parked_.push_back(&output);
  } else {
    turns_.push_back(&output);
  }
}

ReplyGate::Place ReplyGate::let_in(std::shared_ptr<Output> output) {
  const std::uint64_t ticket = ++last_ticket_;
  ++open_;
  placed_.push_back({ticket, Clock::now(), true});
  return {shared_from_this(), std::move(output), ticket};
}

void ReplyGate::leave(std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  // A reply that lost its place and has not come is in neither list below, so only this count
  // changes for it.
  --open_;
  Then dropped;
  if (const auto placed = std::ranges::find(placed_, ticket, &Placed::ticket);
      placed != placed_.end()) {
    *placed = placed_.back();
    placed_.pop_back();
    came_ = Clock::now();
  } else if (const auto waiting = std::ranges::find(arrived_, ticket, &Arrived::ticket);
             waiting != arrived_.end()) {
    // Its place is gone; what was to run once it had one again goes with it, outside the lock.
    dropped = std::move(waiting->then);
    arrived_.erase(waiting);
  }
  admit(std::move(lock));
}

void ReplyGate::arrive(const Output& output, std::uint64_t ticket, Then then) {
  std::unique_lock lock(mutex_);
  came_ = Clock::now();
  if (const auto placed = std::ranges::find(placed_, ticket, &Placed::ticket);
      placed != placed_.end()) {
    // end_turns() takes places only from replies still coming, so this one keeps its place until
    // it leaves.
    placed->coming = false;
    lock.unlock();
    return then();
  }
  arrived_.push_back({ticket, &output, std::move(then)});
  admit(std::move(lock));
}

// What is let in runs outside the lock, and may free its place at once, or enter more.
void ReplyGate::admit(std::unique_lock<std::mutex> lock) {
  // Each pass starts at most one callback and looks at the queues afresh, as they may have changed
  // while the lock was released. Replies that have come go first and need only a place, since
  // open_ counts them already; a new entry needs room under both limits.
  while (timer_) {
    const auto arrived = placed_.size() < PLACES ? next_arrived() : arrived_.end();
    if (arrived != arrived_.end()) {
      Then then = std::move(arrived->then);
      placed_.push_back({arrived->ticket, Clock::now(), false});
      arrived_.erase(arrived);
      lock.unlock();
      then();
    } else if (auto next = next_entry()) {
      lock.unlock();
      next->first(std::move(next->second));
    } else {
      break;
    }
    lock.lock();
  }
  watch_turns();
}

std::deque<ReplyGate::Arrived>::iterator ReplyGate::next_arrived() {
  return std::ranges::find_if(arrived_,
                              [](const Arrived& arrived) { return arrived.output->holders_ == 0; });
}

std::optional<std::pair<ReplyGate::Entry, ReplyGate::Place>> ReplyGate::next_entry() {
  if (!has_room() || turns_.empty()) return std::nullopt;
  // Outputs take turns entry by entry: with two entries in A and one in B, turns_ goes from A, B
  // to B, A and then to A, so they run as A, B, A.
  Output& output = *turns_.front();
  turns_.pop_front();
  Entry entry = std::move(output.waiting_.front());
  output.waiting_.pop_front();
  if (output.waiting_.empty()) {
    output.is_queued_ = false;
  } else {
    turns_.push_back(&output);
  }
  return std::pair(std::move(entry), let_in(output.shared_from_this()));
}

void ReplyGate::watch_turns() {
  if (!timer_ || placed_.size() < PLACES) return;
  if (next_arrived() == arrived_.end() && (turns_.empty() || open_ >= OPEN_REPLIES)) return;
  Clock::time_point since = Clock::time_point::max();
  for (const Placed& placed : placed_) {
    if (placed.coming) since = std::min(since, placed.since);
  }
  if (since == Clock::time_point::max()) return;
  // If the oldest reply still coming got its place at 0 ms and a reply last came at 40 ms, the
  // turn is over at 140 ms.
  const Clock::time_point over = std::max(since, came_) + TURN;
  // An earlier wait is left to run; it ends in admit(), which comes back here and sets the later
  // time.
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
  // A wait set for 100 ms takes nothing if a reply came at 40 ms: 140 is still ahead, and admit()
  // sets the timer anew if it is still needed. Replies that lose their place here stay counted in
  // open_ until they leave.
  if (came_ + TURN <= now) {
    std::erase_if(
        placed_, [&](const Placed& placed) { return placed.coming && placed.since + TURN <= now; });
  }
  admit(std::move(lock));
}

}  // namespace corvenna
