#include "sdk/src/transport/completion_queue.h"

#include <thread>

namespace corvenna {

/// As a service, the thread is stopped before the runtime destroys its tasks.
class CompletionQueue::Service : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;

  explicit Service(asio::execution_context& context) : service(context) {}

  // Asio may build a service twice and drop one without a shutdown, so the thread starts here.
  std::shared_ptr<CompletionQueue> queue() {
    const std::scoped_lock lock(mutex_);
    if (!queue_) {
      auto queue = std::make_shared<CompletionQueue>();
      thread_ = std::thread(&CompletionQueue::run, queue);
      queue_ = std::move(queue);
    }
    return queue_;
  }

 private:
  void shutdown() override {
    if (!queue_) return;
    if (queue_->stop()) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  std::mutex mutex_;
  std::shared_ptr<CompletionQueue> queue_;
  std::thread thread_;
};

std::shared_ptr<CompletionQueue> CompletionQueue::of(const Strand& strand) {
  asio::execution_context& context = strand.get_inner_executor().context();
  return asio::use_service<Service>(context).queue();
}

void* CompletionQueue::tag(std::shared_ptr<Owner> owner, Completion completion) {
  const std::scoped_lock lock(mutex_);
  Operation& operation = pending_.emplace_front(std::move(owner), std::move(completion));
  operation.position = pending_.begin();
  return &operation;
}

void CompletionQueue::run() {
  void* tag = nullptr;
  bool ok = false;
  while (queue_.Next(&tag, &ok)) {
    // gRPC has ordered this after tag(), but only the lock shows that to a race detector.
    std::unique_lock lock(mutex_);
    const Operation& operation = *static_cast<Operation*>(tag);
    lock.unlock();
    operation.completion(ok);

    std::list<Operation> completed;
    lock.lock();
    completed.splice(completed.end(), pending_, operation.position);
    if (stopping_ && pending_.empty()) {
      queue_.Shutdown();
      drained_.notify_one();
    }
    lock.unlock();
  }
}

bool CompletionQueue::stop() {
  // A cancelled write still waits for room in the socket, which a frozen node never makes.
  constexpr std::chrono::milliseconds PATIENCE{250};

  std::unique_lock lock(mutex_);
  stopping_ = true;
  if (pending_.empty()) queue_.Shutdown();
  for (const Operation& operation : pending_) operation.owner->abandon();
  return drained_.wait_for(lock, PATIENCE, [this] { return pending_.empty(); });
}

}  // namespace corvenna
