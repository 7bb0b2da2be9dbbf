#include "base/reply_gate.h"

#include <utility>
#include <vector>

namespace corvenna {
namespace {

/// As a service, one gate serves the whole runtime.
class GateService : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;

  explicit GateService(asio::execution_context& context) : service(context) {}

  const std::shared_ptr<ReplyGate>& gate() const { return gate_; }

 private:
  void shutdown() override {}

  const std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
};

}  // namespace

ReplyGate::Place& ReplyGate::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    if (gate_) gate_->leave();
    gate_ = std::move(other.gate_);
  }
  return *this;
}

ReplyGate::Place::~Place() {
  if (gate_) gate_->leave();
}

std::shared_ptr<ReplyGate> ReplyGate::of(const Strand& strand) {
  asio::execution_context& context = strand.get_inner_executor().context();
  return asio::use_service<GateService>(context).gate();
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

void ReplyGate::leave() {
  std::unique_lock lock(mutex_);
  ++free_places_;
  admit(std::move(lock));
}

void ReplyGate::admit(std::unique_lock<std::mutex> lock) {
  // An entry may free its place at once, and so let in the next one while this runs.
  std::vector<Entry> admitted;
  while (holders_ == 0 && free_places_ > 0 && !waiting_.empty()) {
    --free_places_;
    admitted.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  lock.unlock();
  for (Entry& entry : admitted) entry(Place(shared_from_this()));
}

}  // namespace corvenna
