#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include "sdk/src/error/status.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna {

/// What a scripted node had received of one call when the test asked.
struct ReceivedCall {
  template <class T>
  T request(std::size_t index = 0) const {
    T message;
    EXPECT_TRUE(index < requests.size() && message.ParseFromString(requests[index]))
        << path << " has no request " << index << " that is a " << message.GetTypeName();
    return message;
  }

  /// The invocation, which must be there and be validly signed.
  ucan::Invocation signed_invocation() const;

  std::string path;  ///< "/corvenna.v1.MemoryService/ListGoals"
  std::optional<Bytes> invocation;
  std::vector<Bytes> requests;
  bool cancelled = false;  ///< The node learns this late: ask with eventually().
};

/// The node's end of one call. Copies refer to the same call, and any thread may use them. What is
/// sent goes out in order without blocking, and is dropped once the call is over.
class NodeCall {
 public:
  struct State;

  explicit NodeCall(std::shared_ptr<State> state) : state_(std::move(state)) {}

  ReceivedCall received() const;

  /// Accepts the call without sending a message. Only as the first thing sent.
  void send_head() const;
  void send(const google::protobuf::Message& message) const;
  void send_bytes(Bytes message) const;

  /// One message of `count` times `part`, of which the node holds a single copy.
  void send_repeated(BytesView part, std::size_t count) const;

  /// If nothing was sent before, the status goes in the head of the response.
  void finish(Status status = {StatusCode::Ok}) const;

  /// Sends `message` and finishes.
  void reply(const google::protobuf::Message& message) const;

  /// False if the client never cancels the call.
  [[nodiscard]] bool wait_until_cancelled() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace corvenna
