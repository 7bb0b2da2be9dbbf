/*
 * Lets a test answer a gRPC call from any thread by queueing writes, since gRPC allows one
 * outstanding write per stream. The completion event of each write starts the next, and a mutex
 * guards the queue and the record of what was received. Pending events keep the stream alive; the
 * call's state only has a weak pointer to it.
 */
#include "tests/support/node_call.h"

#include "sdk/src/transport/grpc_values.h"
#include "tests/support/async.h"
#include "tests/support/node_stream.h"

namespace corvenna {

void NodeCall::State::enqueue(Write write) {
  const std::scoped_lock lock(mutex);
  const auto to = stream.lock();
  if (!to) return;
  writes.push_back(std::move(write));
  // With more than one in the queue, a write is under way and its event will start this one.
  if (writes.size() == 1) start_write(to);
}

// The caller must hold `mutex`. The finished write stays at the front until its event runs, and a
// failed one is removed in the same way, so the queue still drains.
void NodeCall::State::start_write(const std::shared_ptr<NodeStream>& to) {
  writes.front()(*to, new NodeEvent([self = shared_from_this(), to](bool) {
    const std::scoped_lock lock(self->mutex);
    self->writes.pop_front();
    if (!self->writes.empty()) self->start_write(to);
  }));
}

void NodeCall::State::read_requests(const std::shared_ptr<NodeStream>& from,
                                    std::function<void()> done) {
  from->io.Read(&from->incoming, new NodeEvent([self = shared_from_this(), from, done](bool ok) {
    if (!ok) return done();
    {
      const std::scoped_lock lock(self->mutex);
      // `incoming` is reused by the next read, so its bytes are copied first.
      self->received.requests.push_back(to_bytes(from->incoming));
    }
    self->read_requests(from, done);
  }));
}

ucan::Invocation ReceivedCall::signed_invocation() const {
  ucan::Invocation decoded = ucan::decode_invocation(invocation.value()).value();
  EXPECT_TRUE(decoded.signature_valid) << path;
  return decoded;
}

ReceivedCall NodeCall::received() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->received;
}

void NodeCall::send_head() const {
  state_->enqueue([](NodeStream& stream, NodeEvent* done) { stream.io.SendInitialMetadata(done); });
}

void NodeCall::send(const google::protobuf::Message& message) const {
  send_bytes(message.SerializeAsString());
}

void NodeCall::send_bytes(Bytes message) const {
  state_->enqueue([message = std::move(message)](NodeStream& stream, NodeEvent* done) mutable {
    stream.io.Write(to_byte_buffer(std::move(message)), done);
  });
}

void NodeCall::send_repeated(BytesView part, std::size_t count) const {
  std::vector slices(count, grpc::Slice(part.data(), part.size()));
  state_->enqueue([slices = std::move(slices)](NodeStream& stream, NodeEvent* done) {
    stream.io.Write(grpc::ByteBuffer(slices.data(), slices.size()), done);
  });
}

void NodeCall::finish(Status status) const {
  state_->enqueue([status = std::move(status)](NodeStream& stream, NodeEvent* done) {
    for (const auto& [key, value] : status.metadata) stream.context.AddTrailingMetadata(key, value);
    stream.io.Finish({static_cast<grpc::StatusCode>(status.code), status.message, status.details},
                     done);
  });
  // enqueue() takes the same mutex, so this lock has to wait until it has returned. Dropping the
  // pointer makes later sends do nothing, while those already queued still go out.
  const std::scoped_lock lock(state_->mutex);
  state_->stream.reset();
}

void NodeCall::reply(const google::protobuf::Message& message) const {
  send(message);
  finish();
}

bool NodeCall::wait_until_cancelled() const {
  return eventually([this] {
    const std::scoped_lock lock(state_->mutex);
    return state_->received.cancelled;
  });
}

}  // namespace corvenna
