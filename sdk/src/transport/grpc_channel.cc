/*
 * Carries unary, client-streaming and server-streaming calls over one gRPC connection. Each call
 * gets a GrpcCall of its own, tied to the strand of the coroutine that makes it, and an OwnedCall
 * that cancels it on whatever way the coroutine ends. A call is started first, then asked for a
 * read, and only then waited on. Errors in encoding, on the wire and in decoding all come back as
 * a status.
 */
#include "sdk/src/transport/grpc_channel.h"

#include <boost/asio/this_coro.hpp>

#include "base/result.h"
#include "sdk/src/transport/connection.h"
#include "sdk/src/transport/decode_reply.h"
#include "sdk/src/transport/encode_request.h"
#include "sdk/src/transport/grpc_call.h"

namespace corvenna {
namespace {

/// Cancels the call when whoever made it goes away.
class OwnedCall {
 public:
  explicit OwnedCall(std::shared_ptr<GrpcCall> call) : call_(std::move(call)) {}
  OwnedCall(OwnedCall&&) = default;
  // A moved-from OwnedCall holds null, so only the last holder cancels. This also runs after a
  // call that ended well.
  ~OwnedCall() {
    if (call_) call_->cancel();
  }

  GrpcCall* operator->() const { return call_.get(); }
  const std::shared_ptr<GrpcCall>& shared() const { return call_; }

 private:
  std::shared_ptr<GrpcCall> call_;
};

// A failed read keeps its own error, while a read that ended without a message becomes Internal,
// because these calls owe exactly one answer.
StatusResult<void> decode_answer(StatusResult<std::optional<Bytes>> read, Message& response) {
  ASSIGN_OR_RETURN(const auto answer, std::move(read));
  if (!answer) return std::unexpected(Status{StatusCode::Internal, "Missing response message."});
  return decode_reply(*answer, response);
}

class GrpcResponseStream : public ResponseStream {
 public:
  explicit GrpcResponseStream(OwnedCall call) : call_(std::move(call)) {}

  Task<StatusResult<bool>> next(Message& message) override {
    // The coroutine gets its own reference to the call: destroying the stream cancels the call,
    // but the object lives until the wait is over. `message` is only referred to and must outlive
    // the task.
    return next_of(call_.shared(), message);
  }

 private:
  // Static, because the stream may be destroyed while a task waits here.
  static Task<StatusResult<bool>> next_of(std::shared_ptr<GrpcCall> call, Message& message) {
    call->read_message();
    ASSIGN_OR_CO_RETURN(const auto bytes, co_await call->wait_until_read());
    // No bytes and no error is the regular end of the stream.
    if (!bytes) co_return false;
    auto decoded = decode_reply(*bytes, message);
    if (decoded) co_return true;
    // The stream object may live on after this error, so the call is not left for its destructor
    // to cancel.
    call->cancel();
    co_return std::unexpected(std::move(decoded).error());
  }

  OwnedCall call_;
};

class GrpcChannel : public Channel {
 public:
  explicit GrpcChannel(std::unique_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  Task<StatusResult<void>> unary(CallHead head, const Message& request,
                                 Message& response) override {
    ASSIGN_OR_CO_RETURN(auto bytes, encode_request(request));
    const OwnedCall call = prepare(co_await asio::this_coro::executor, head);
    call->start(std::move(bytes));
    call->read_answer();
    co_return decode_answer(co_await call->wait_until_read(), response);
  }

  Task<StatusResult<void>> client_streaming(CallHead head, RequestStream& requests,
                                            Message& response) override {
    const OwnedCall call = prepare(co_await asio::this_coro::executor, head);
    call->start();
    call->read_answer();
    // Each message is made while the one before it is on its way.
    while (true) {
      // If the source of requests fails, this returns without end_writes(), and the call is
      // cancelled instead of looking complete.
      ASSIGN_OR_CO_RETURN(const Message* request, co_await requests.next());
      if (request == nullptr) break;
      ASSIGN_OR_CO_RETURN(auto bytes, encode_request(*request));
      // A call that takes no more writes is no error yet: the read below tells how it ended.
      if (!co_await call->wait_until_writable()) break;
      call->write(std::move(bytes));
    }
    // The last write may still be under way, so ending the writes has to wait too.
    if (co_await call->wait_until_writable()) call->end_writes();
    co_return decode_answer(co_await call->wait_until_read(), response);
  }

  Task<StatusResult<std::unique_ptr<ResponseStream>>> server_streaming(
      CallHead head, const Message& request) override {
    ASSIGN_OR_CO_RETURN(auto bytes, encode_request(request));
    OwnedCall call = prepare(co_await asio::this_coro::executor, head);
    call->start(std::move(bytes));
    call->read_head();
    // A call that fails before its head arrives gives an error here instead of a stream.
    CO_RETURN_IF_ERROR(co_await call->wait_until_read());
    // The move empties `call`, so leaving this function does not cancel what the stream now owns.
    co_return std::make_unique<GrpcResponseStream>(std::move(call));
  }

 private:
  OwnedCall prepare(const Strand& strand, const CallHead& head) {
    return OwnedCall(std::make_shared<GrpcCall>(CompletionQueue::of(strand), ReplyGate::of(strand),
                                                connection_->channel(), head));
  }

  const std::unique_ptr<Connection> connection_;
};

}  // namespace

std::shared_ptr<Channel> make_grpc_channel(const NodeAddress& address) {
  auto connection = Connection::create(address);
  if (!connection) return nullptr;
  return std::make_shared<GrpcChannel>(std::move(connection));
}

}  // namespace corvenna
