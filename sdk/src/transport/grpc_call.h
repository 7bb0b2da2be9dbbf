#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <grpcpp/channel.h>
#include <grpcpp/generic/generic_stub.h>

#include "base/reply_gate.h"
#include "sdk/src/transport/channel.h"
#include "sdk/src/transport/completion_queue.h"

namespace corvenna {

/// One remote call of any kind, in bytes. Private to the transport.
///
/// One task drives it: it starts a write or a read, at most one of each at a time, and waits. A
/// read takes all its steps on the completion queue's thread, so the task is woken only for the
/// result. Aborting the task cancels the call and ends the wait at once.
class GrpcCall : public CompletionQueue::Owner, public std::enable_shared_from_this<GrpcCall> {
 public:
  /// A larger reply fails the call.
  static constexpr std::size_t MAX_REPLY_SIZE = 4 << 20;

  GrpcCall(std::shared_ptr<CompletionQueue> queue, std::shared_ptr<ReplyGate> gate,
           std::shared_ptr<grpc::Channel> channel, const CallHead& head);

  /// Opens the call with its only request.
  void start(Bytes request);

  /// Opens the call for write() and end_writes().
  void start();
  void write(Bytes request);
  void end_writes();

  /// Waits until the next write may start; false if the call is over and takes no more.
  Task<bool> wait_until_writable();

  /// Reads the head of the response, and the status if the head carries one.
  void read_head();

  /// Reads the next message, or else the status.
  void read_message();

  /// Reads to the status, keeping only the first message. The message waits at the node until the
  /// runtime's ReplyGate lets it in, for the output of the head's `replies`, and holds a place
  /// there from when it has come until wait_until_read() returns it.
  void read_answer();

  /// Waits for the read that was started: its message if it has one, or the call's error.
  Task<StatusResult<std::optional<Bytes>>> wait_until_read();

  /// Tells the node to stop, unless it has. Any thread may call it.
  void cancel();

  void abandon() override;

 private:
  enum class Awaited { Read, ReadOrWrite };
  using Step = void (GrpcCall::*)(bool ok);

  void* then(Step step);
  void* begin_write();
  bool begin_read();

  void on_written(bool ok);
  void on_head(bool ok);
  void on_answer_head(bool ok);
  void on_message(bool ok);
  void on_status(bool ok);
  void end_read(std::optional<Status> status = std::nullopt);

  Task<> wait(Awaited awaited);
  void wake_if_ready();

  const std::shared_ptr<CompletionQueue> queue_;
  const std::shared_ptr<ReplyGate> gate_;
  const std::shared_ptr<ReplyGate::Output> replies_;
  const std::string path_;
  grpc::ClientContext context_;
  std::unique_ptr<grpc::GenericClientAsyncReaderWriter> stream_;

  // These belong to the read while one is under way.
  bool read_to_end_ = false;
  grpc::ByteBuffer incoming_;
  grpc::Status incoming_status_;
  grpc::ByteBuffer message_;
  ReplyGate::Place place_;

  std::mutex mutex_;
  bool reading_ = false;
  bool writing_ = false;
  bool write_failed_ = false;
  std::optional<Status> status_;
  Awaited awaited_ = Awaited::Read;
  std::move_only_function<void(boost::system::error_code)> waiter_;
};

}  // namespace corvenna
