#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_port.h"
#include "tests/support/node_call.h"
#include "tests/support/tls_identity.h"

namespace corvenna {

/// A real gRPC server on loopback that answers as the test tells it, on one thread of its own.
///
/// Each queued answer serves the next call to arrive, whatever its method. With the queue empty the
/// standing answer serves, which at first is UNIMPLEMENTED. Any thread may use the node.
class ScriptedNode {
 public:
  /// Runs on the node's thread and must not block. It may keep the call and answer later.
  using Responder = std::function<void(const NodeCall& call)>;

  enum class When {
    AfterRequests,  ///< Once the client has sent all it has, or has cancelled.
    AtOnce,         ///< No request is ever read, so a long upload stalls.
  };

  explicit ScriptedNode(std::optional<TlsIdentity> tls = std::nullopt);
  ~ScriptedNode();

  /// "127.0.0.1:{port}", after "https://" if the node speaks TLS.
  std::string address() const;
  std::uint16_t port() const { return port_.number(); }

  void reply(const google::protobuf::Message& message);
  void reply_bytes(Bytes message);

  /// The status goes in the head of the response.
  void fail(Status status, When when = When::AfterRequests);

  /// The head, each of `messages` (there may be none), then `status`.
  void stream(std::vector<Bytes> messages, Status status = {StatusCode::Ok});

  /// Leaves the call open for held_call().
  void hold(When when = When::AfterRequests);

  void respond(Responder responder, When when = When::AfterRequests);

  /// These set the standing answer.
  void always(Responder responder);
  void always_reply(const google::protobuf::Message& message);
  void always_hold();

  /// Waits for the oldest held call that it has not yet returned.
  NodeCall held_call();

  /// The calls so far, in the order of their arrival.
  std::vector<ReceivedCall> calls() const;
  ReceivedCall last_call() const;
  std::size_t call_count() const;

  /// Keeps no later call for calls(), so that a long run takes no memory. They are still counted.
  void stop_recording();

  /// Ends every call and refuses connections. The port stays reserved, and the script is kept.
  void stop();

  /// Comes back on the same port.
  void start();

 private:
  class Server;

  struct Answer {
    Responder responder;
    When when = When::AfterRequests;
  };

  Answer admit(const NodeCall& call);
  Responder holder();

  const std::optional<TlsIdentity> tls_;
  const LoopbackPort port_;

  mutable std::mutex mutex_;
  std::condition_variable call_held_;
  std::deque<Answer> script_;
  Responder standing_;
  std::deque<NodeCall> held_;
  std::vector<NodeCall> calls_;
  std::size_t call_count_ = 0;
  bool recording_ = true;

  std::unique_ptr<Server> server_;
};

// The statuses by which a node steers a client.
Status not_leader(std::string leader_address, std::uint64_t leader_node = 2);
Status not_leader(const ScriptedNode& leader, std::uint64_t leader_node = 2);
Status routing_stale();
Status rate_limited(std::uint32_t retry_after_ms);
Status missing_delegations();

}  // namespace corvenna
