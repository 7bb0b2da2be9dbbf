/*
 * Runs a gRPC server on the asynchronous generic API, so that it can take a call to any method
 * without its service definition. One thread drains a completion queue; each arriving call goes
 * through admit(), which records it and picks the next scripted answer or the standing one, and
 * the responder then runs on that same thread. The script, the held calls and the records are
 * shared with the test's threads under mutex_. They belong to the node and not to its Server, so
 * they outlast a stop() and the next start().
 */
#include "tests/support/scripted_node.h"

#include <thread>

#include <fmt/format.h>
#include <grpcpp/grpcpp.h>

#include "corvenna/v1/routing.pb.h"
#include "tests/support/async.h"
#include "tests/support/node_stream.h"

namespace corvenna {
namespace {

std::shared_ptr<grpc::ServerCredentials> credentials_for(const std::optional<TlsIdentity>& tls) {
  if (!tls) return grpc::InsecureServerCredentials();
  grpc::SslServerCredentialsOptions options;
  options.pem_key_cert_pairs.push_back({tls->key, tls->certificate});
  return grpc::SslServerCredentials(options);
}

// Copies the value, because the metadata only refers to memory that the context owns. A call
// without the header gives nullopt, which keeps it apart from one whose header is empty.
std::optional<Bytes> invocation_of(const grpc::GenericServerContext& context) {
  const auto found = context.client_metadata().find("ucan-invocation-bin");
  if (found == context.client_metadata().end()) return std::nullopt;
  return Bytes(found->second.begin(), found->second.end());
}

}  // namespace

class ScriptedNode::Server {
 public:
  explicit Server(ScriptedNode& node) : node_(node) {
    // Never undone: shutting gRPC down with the last node would make every test slower.
    grpc_init();
    grpc::ServerBuilder builder;
    builder.AddListeningPort(fmt::format("127.0.0.1:{}", node.port()), credentials_for(node.tls_));
    // By default gRPC may set SO_REUSEPORT, which would let two servers listen on one port and
    // split its connections between them.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    // The invocation travels in the metadata, so that may grow to 1 << 20 = 1,048,576 bytes. The
    // -1 below lifts gRPC's default limit of 4 MiB on a received message.
    builder.AddChannelArgument(GRPC_ARG_MAX_METADATA_SIZE, 1 << 20);
    builder.SetMaxReceiveMessageSize(-1);
    builder.RegisterAsyncGenericService(&service_);
    queue_ = builder.AddCompletionQueue();
    server_ = builder.BuildAndStart();
    if (!server_) throw std::runtime_error("the scripted node cannot listen");
    accept();
    thread_ = std::jthread([this] { run(); });
  }

  ~Server() {
    // A deadline of now cancels the calls in progress instead of waiting for them. The thread must
    // still be draining the queue at this point, because the streams are released as their last
    // events run. When only token_ itself is left, the use count is 1 and the queue can be shut
    // down, which makes Next() return false and ends run().
    server_->Shutdown(std::chrono::system_clock::now());
    // A stream that starts an operation on a queue that is shut down aborts the process.
    if (!eventually([this] { return token_.use_count() == 1; })) abort_on_timeout("a node to stop");
    queue_->Shutdown();
  }

 private:
  void run() {
    void* tag = nullptr;
    for (bool ok = false; queue_->Next(&tag, &ok);) {
      // Every tag on this queue must be a NodeEvent made with new, since each is deleted here
      // after its single run. A false `ok` is passed on, as it means that the operation failed and
      // not that the queue has ended.
      const std::unique_ptr<NodeEvent> event(static_cast<NodeEvent*>(tag));
      event->run(ok);
    }
  }

  // Posts a request for one call, with two events: `arrived` when a client's call matches it, and
  // `ended` when that call is over. Both hold the stream by shared pointer, so it lives at least
  // until they have run.
  void accept() {
    const auto stream = std::make_shared<NodeStream>();
    stream->server_token = token_;
    const auto call = std::make_shared<NodeCall::State>();
    auto* ended = new NodeEvent([stream, call](bool) {
      const std::scoped_lock lock(call->mutex);
      // The asynchronous API lets IsCancelled() be asked only after this notification has come.
      // Copies of the call may stay in calls_ or held_ long afterwards, and from here on they have
      // no stream.
      call->received.cancelled = stream->context.IsCancelled();
      call->stream.reset();
    });
    auto* arrived = new NodeEvent([this, stream, call, ended](bool ok) {
      if (!ok) {
        delete ended;  // gRPC reports no end for a call that never began.
        return;
      }
      // A request takes a single call, so the next one is posted before this one is served.
      // Without it the node would answer one call and no more.
      accept();
      serve(stream, call);
    });
    // gRPC wants this registered before the call begins, thus ahead of RequestCall().
    stream->context.AsyncNotifyWhenDone(ended);
    service_.RequestCall(&stream->context, &stream->io, queue_.get(), queue_.get(), arrived);
  }

  void serve(const std::shared_ptr<NodeStream>& stream,
             const std::shared_ptr<NodeCall::State>& state) {
    // The state is filled in before admit(), which may put the call where other threads can see
    // it.
    state->stream = stream;
    state->received.path = stream->context.method();
    state->received.invocation = invocation_of(stream->context);
    const NodeCall call(state);
    // mutex_ is free again when admit() returns. That matters because the responder from holder()
    // locks it, and would deadlock if it were run under the lock.
    Answer answer = node_.admit(call);
    if (answer.when == When::AtOnce) return answer.responder(call);
    state->read_requests(stream, std::bind_front(std::move(answer.responder), call));
  }

  ScriptedNode& node_;
  grpc::AsyncGenericService service_;
  std::unique_ptr<grpc::ServerCompletionQueue> queue_;
  std::unique_ptr<grpc::Server> server_;
  const std::shared_ptr<void> token_ = std::make_shared<int>();  // Every stream holds a copy.
  // Declared last, so it is destroyed first: the thread is joined while the queue and the server
  // that it uses still exist.
  std::jthread thread_;
};

ScriptedNode::ScriptedNode(std::optional<TlsIdentity> tls) : tls_(std::move(tls)) {
  // Set before start(), because a call may arrive as soon as the server listens, and running an
  // empty responder would throw.
  always([](const NodeCall& call) {
    call.finish({StatusCode::Unimplemented, "no answer is scripted for " + call.received().path});
  });
  start();
}

ScriptedNode::~ScriptedNode() { stop(); }

std::string ScriptedNode::address() const {
  return fmt::format("{}127.0.0.1:{}", tls_ ? "https://" : "", port());
}

void ScriptedNode::reply(const google::protobuf::Message& message) {
  reply_bytes(message.SerializeAsString());
}

void ScriptedNode::reply_bytes(Bytes message) { stream({std::move(message)}); }

void ScriptedNode::fail(Status status, When when) {
  respond([status = std::move(status)](const NodeCall& call) { call.finish(status); }, when);
}

void ScriptedNode::stream(std::vector<Bytes> messages, Status status) {
  respond([messages = std::move(messages), status = std::move(status)](const NodeCall& call) {
    // With no message to send, the head goes out by itself, so the client sees the response begin
    // before it gets the status.
    if (messages.empty()) call.send_head();
    for (const Bytes& message : messages) call.send_bytes(message);
    call.finish(status);
  });
}

void ScriptedNode::hold(When when) { respond(holder(), when); }

void ScriptedNode::respond(Responder responder, When when) {
  const std::scoped_lock lock(mutex_);
  script_.push_back({std::move(responder), when});
}

void ScriptedNode::always(Responder responder) {
  const std::scoped_lock lock(mutex_);
  // Every call gets a copy, and all of them must share the responder's state.
  standing_ = [shared = std::make_shared<Responder>(std::move(responder))](const NodeCall& call) {
    (*shared)(call);
  };
}

void ScriptedNode::always_reply(const google::protobuf::Message& message) {
  always([bytes = message.SerializeAsString()](const NodeCall& call) {
    call.send_bytes(bytes);
    call.finish();
  });
}

void ScriptedNode::always_hold() { always(holder()); }

// Hands out each held call once, oldest first: with A and then B held, the first caller gets A and
// the next B. Waiting releases mutex_, which the node's thread needs to add a call.
NodeCall ScriptedNode::held_call() {
  std::unique_lock lock(mutex_);
  if (!call_held_.wait_for(lock, TEST_TIMEOUT, [this] { return !held_.empty(); })) {
    abort_on_timeout("a call at the scripted node");
  }
  NodeCall call = std::move(held_.front());
  held_.pop_front();
  return call;
}

std::vector<ReceivedCall> ScriptedNode::calls() const {
  const std::scoped_lock lock(mutex_);
  std::vector<ReceivedCall> received;
  received.reserve(calls_.size());
  // A snapshot: a call still in progress may yet change, for instance by being cancelled.
  for (const NodeCall& call : calls_) received.push_back(call.received());
  return received;
}

// After stop_recording() this stays at the last call that was recorded, while call_count() goes
// on. With none recorded, the test fails but continues with an empty result.
ReceivedCall ScriptedNode::last_call() const {
  const std::scoped_lock lock(mutex_);
  if (!calls_.empty()) return calls_.back().received();
  ADD_FAILURE() << "the scripted node has had no call";
  return {};
}

std::size_t ScriptedNode::call_count() const {
  const std::scoped_lock lock(mutex_);
  return call_count_;
}

void ScriptedNode::stop_recording() {
  const std::scoped_lock lock(mutex_);
  recording_ = false;
}

void ScriptedNode::stop() { server_.reset(); }

// Call stop() first: the new Server is built before the old one is released, and both would need
// the same port.
void ScriptedNode::start() { server_ = std::make_unique<Server>(*this); }

// Counting, recording and taking the answer happen under one lock, so the order in calls() is the
// order in which the script is used up. With one answer queued, call 1 takes it and call 2 gets
// the standing one, which waits for the requests, as that is the default of Answer.
ScriptedNode::Answer ScriptedNode::admit(const NodeCall& call) {
  const std::scoped_lock lock(mutex_);
  ++call_count_;
  if (recording_) calls_.push_back(call);
  if (script_.empty()) return {standing_};
  Answer answer = std::move(script_.front());
  script_.pop_front();
  return answer;
}

// Sends nothing, so the call stays open until somebody who takes it from held_call() finishes it,
// or it is cancelled.
ScriptedNode::Responder ScriptedNode::holder() {
  return [this](const NodeCall& call) {
    const std::scoped_lock lock(mutex_);
    held_.push_back(call);
    call_held_.notify_all();
  };
}

// The leader travels as a serialized RoutingError in the status's details, not in its message.
Status not_leader(std::string leader_address, std::uint64_t leader_node) {
  v1::RoutingError error;
  error.mutable_not_leader()->set_leader_node(leader_node);
  error.mutable_not_leader()->set_leader_addr(std::move(leader_address));
  return {StatusCode::Unavailable, "not the leader", error.SerializeAsString()};
}

Status not_leader(const ScriptedNode& leader, std::uint64_t leader_node) {
  return not_leader(leader.address(), leader_node);
}

Status routing_stale() {
  v1::RoutingError error;
  error.mutable_routing_stale()->set_current_epoch(7);
  return {StatusCode::FailedPrecondition, "stale routing", error.SerializeAsString()};
}

Status rate_limited(std::uint32_t retry_after_ms) {
  v1::RoutingError error;
  error.mutable_resource_exhausted()->set_retry_after_ms(retry_after_ms);
  return {StatusCode::ResourceExhausted, "rate limited", error.SerializeAsString()};
}

Status missing_delegations() {
  // There are no details here, so only the message tells this from routing_stale(), which has the
  // same code.
  return {StatusCode::FailedPrecondition, "MissingDelegations: upload the cited proofs"};
}

}  // namespace corvenna
