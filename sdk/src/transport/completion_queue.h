#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include <grpcpp/completion_queue.h>

#include "base/task.h"

namespace corvenna {

/// The one thread that waits for gRPC on behalf of all tasks of a runtime. Private to the
/// transport.
class CompletionQueue {
 public:
  /// Whoever starts operations.
  class Owner {
   public:
    virtual ~Owner() = default;

    /// Makes its operations complete soon, and lets go of any waiting task at once.
    virtual void abandon() = 0;
  };

  /// Runs on the queue's thread, with gRPC's verdict. It may start the owner's next operation.
  using Completion = std::function<void(bool ok)>;

  /// The queue of the runtime that `strand` belongs to. It starts on first use, and abandons all
  /// operations when the runtime is destroyed.
  static std::shared_ptr<CompletionQueue> of(const Strand& strand);

  grpc::CompletionQueue* get() { return &queue_; }

  /// The tag for an operation that is about to start. Keeps `owner` alive until it has completed.
  void* tag(std::shared_ptr<Owner> owner, Completion completion);

 private:
  class Service;

  struct Operation {
    std::shared_ptr<Owner> owner;
    Completion completion;
    std::list<Operation>::iterator position;
  };

  void run();

  /// Returns whether run() is about to return.
  bool stop();

  grpc::CompletionQueue queue_;
  std::mutex mutex_;
  std::condition_variable drained_;
  std::list<Operation> pending_;
  bool stopping_ = false;
};

}  // namespace corvenna
