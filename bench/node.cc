/*
 * Plays the node: a generic gRPC server that answers searches with a ready-made reply and other
 * calls with an empty one. The tag of each completion is a NodeCall, which advance() moves from
 * accepting through reading to finishing. One thread handles the completions, so the calls need no
 * lock. run_node() prints its address and serves until its standard input ends or yields a byte.
 */
#include "bench/node.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>

#include "corvenna/v1/query.pb.h"

namespace corvenna::bench {
namespace {

/// More than are ever in flight, so that no call waits to be accepted.
constexpr int ACCEPTING_CALLS = 128;

grpc::Slice search_reply() {
  v1::SearchResponse response;
  response.set_profile_used("default");
  for (int rank = 1; rank <= SEARCH_RESULTS; ++rank) {
    v1::ScoredResult& result = *response.add_results();
    result.set_uuid(fmt::format("0192f3a4-5b6c-7d8e-9f01-{:012x}", rank));
    result.set_kind(1);
    result.set_score(1 / (0.1F + static_cast<float>(rank)));
  }
  return {response.SerializeAsString()};
}

struct Node {
  grpc::AsyncGenericService service;
  std::unique_ptr<grpc::ServerCompletionQueue> queue;
  grpc::Slice search_reply = bench::search_reply();
};

/// One call, from waiting for it to its end. It is its own tag, and deletes itself.
class NodeCall {
 public:
  static void accept(Node& node) {
    auto* call = new NodeCall(node);
    node.service.RequestCall(&call->context_, &call->stream_, node.queue.get(), node.queue.get(),
                             call);
  }

  void advance(bool ok) {
    if (state_ == State::Accepting) {
      // This call no longer waits to be accepted, so another takes its place and the number
      // waiting stays the same.
      accept(node_);
      state_ = State::Reading;
      stream_.Read(&request_, this);
    } else if (state_ == State::Finishing) {
      delete this;
    } else if (context_.method() == SEARCH_METHOD) {
      finish(node_.search_reply);
    } else if (ok) {
      stream_.Read(&request_, this);
    } else {
      // The client has finished sending. An empty reply still parses as a protobuf message, with
      // its fields at their defaults.
      finish(grpc::Slice());
    }
  }

 private:
  enum class State { Accepting, Reading, Finishing };

  explicit NodeCall(Node& node) : node_(node) {}

  void finish(const grpc::Slice& reply) {
    state_ = State::Finishing;
    stream_.WriteAndFinish(grpc::ByteBuffer(&reply, 1), {}, grpc::Status::OK, this);
  }

  Node& node_;
  State state_ = State::Accepting;
  grpc::GenericServerContext context_;
  grpc::GenericServerAsyncReaderWriter stream_{&context_};
  grpc::ByteBuffer request_;
};

}  // namespace

void run_node() {
  // The node is declared before the server so that the service is destroyed after it.
  Node node;
  int port = 0;
  grpc::ServerBuilder builder;
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
  builder.AddChannelArgument(GRPC_ARG_MINIMAL_STACK, 1);
  builder.RegisterAsyncGenericService(&node.service);
  node.queue = builder.AddCompletionQueue();
  const auto server = builder.BuildAndStart();
  if (!server) throw std::runtime_error("the node cannot listen");
  for (int i = 0; i < ACCEPTING_CALLS; ++i) NodeCall::accept(node);

  fmt::print("127.0.0.1:{}\n", port);
  // Output to a pipe is fully buffered, so without this the address would stay in the process.
  std::fflush(stdout);
  std::thread([] {
    // This also returns at end of input, so the node does not outlive a parent that held the other
    // end of a pipe.
    std::getchar();
    // _Exit() runs no destructors of static objects, which the serving thread may still be using.
    std::_Exit(EXIT_SUCCESS);
  }).detach();

  void* tag = nullptr;
  bool ok = false;
  while (node.queue->Next(&tag, &ok)) static_cast<NodeCall*>(tag)->advance(ok);
}

}  // namespace corvenna::bench
