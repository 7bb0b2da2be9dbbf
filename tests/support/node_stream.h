#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <grpcpp/generic/async_generic_service.h>

#include "tests/support/node_call.h"

// The inside of the scripted node. Tests have no use for it.

namespace corvenna {

/// The tag of an operation of the node. Its thread runs it once and deletes it.
class NodeEvent {
 public:
  explicit NodeEvent(std::function<void(bool ok)> action) : action_(std::move(action)) {
    handed_over_ = true;
  }

  void run(bool ok) const {
    if (handed_over_) action_(ok);
  }

 private:
  std::function<void(bool ok)> action_;
  std::atomic<bool> handed_over_;  // Shows a race detector the order that gRPC keeps.
};

/// gRPC's side of a call. Only pending events own it, because a server cannot stop while it lives.
struct NodeStream {
  std::shared_ptr<void> server_token;
  grpc::GenericServerContext context;
  grpc::GenericServerAsyncReaderWriter io{&context};
  grpc::ByteBuffer incoming;
};

struct NodeCall::State : std::enable_shared_from_this<State> {
  using Write = std::function<void(NodeStream& stream, NodeEvent* done)>;

  /// Starts `write` once those before it are done.
  void enqueue(Write write);

  /// Records every request, then runs `done`.
  void read_requests(const std::shared_ptr<NodeStream>& from, std::function<void()> done);

  std::mutex mutex;
  ReceivedCall received;
  std::weak_ptr<NodeStream> stream;
  std::deque<Write> writes;  ///< The first one is under way.

 private:
  void start_write(const std::shared_ptr<NodeStream>& to);
};

}  // namespace corvenna
