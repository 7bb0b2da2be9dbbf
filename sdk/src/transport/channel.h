#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <google/protobuf/message.h>

#include "base/reply_gate.h"
#include "base/task.h"
#include "sdk/src/error/status.h"

namespace corvenna {

using Message = google::protobuf::Message;

/// A method of the corvenna.v1 protocol.
struct Rpc {
  std::string_view service;
  std::string_view method;
};

/// What opens a call. It refers to its parts, which must live until the call returns.
struct CallHead {
  Rpc rpc;
  std::optional<BytesView> invocation;  ///< Sent as the header ucan-invocation-bin.
  /// Where the reply waits while the output that its answer goes to holds replies back; none if no
  /// output does.
  ReplyGate::Output* replies = nullptr;
};

/// The messages of one attempt at a client-streaming call, made as the node takes them.
class RequestStream {
 public:
  virtual ~RequestStream() = default;

  /// The next message, valid until the next call; null after the last one. An error cancels the
  /// remote call, so that the node never takes a part for the whole, and is the attempt's outcome.
  virtual Task<StatusResult<const Message*>> next() = 0;
};

/// The messages of a server-streaming call that the node has accepted. It needs nothing of whoever
/// opened it and may move between tasks. Destroying it cancels the remote call.
class ResponseStream {
 public:
  virtual ~ResponseStream() = default;

  /// Waits for the next message and decodes it into `message`; false at the end of the stream.
  /// One waiter at a time, and none after the end or an error.
  virtual Task<StatusResult<bool>> next(Message& message) = 0;
};

/// The way to one node, shared by all calls to it. It connects on first use.
///
/// A waiting call holds no thread. Aborting its task cancels the remote call and unwinds the task:
/// the call then yields no status.
class Channel {
 public:
  virtual ~Channel() = default;

  virtual Task<StatusResult<void>> unary(CallHead head, const Message& request,
                                         Message& response) = 0;

  virtual Task<StatusResult<void>> client_streaming(CallHead head, RequestStream& requests,
                                                    Message& response) = 0;

  /// Returns once the head of the response has come, without waiting for a message.
  virtual Task<StatusResult<std::unique_ptr<ResponseStream>>> server_streaming(
      CallHead head, const Message& request) = 0;
};

}  // namespace corvenna
