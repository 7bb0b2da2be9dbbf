#include "sdk/src/transport/grpc_call.h"

#include <boost/asio/append.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "sdk/src/transport/grpc_values.h"

// gRPC exports this without declaring it in a public header. Nothing else tells a status in the
// head of a response from one that follows the head at once.
bool grpc_call_is_trailers_only(const grpc_call* call);

namespace corvenna {
namespace {

Status too_large(std::size_t size) {
  return {StatusCode::OutOfRange,
          fmt::format("Error, decoded message length too large: found {} bytes, the limit is: {} "
                      "bytes",
                      size, GrpcCall::MAX_REPLY_SIZE)};
}

}  // namespace

GrpcCall::GrpcCall(std::shared_ptr<CompletionQueue> queue, std::shared_ptr<ReplyGate> gate,
                   std::shared_ptr<grpc::Channel> channel, const CallHead& head)
    : queue_(std::move(queue)),
      gate_(std::move(gate)),
      replies_(head.replies != nullptr ? head.replies->shared_from_this() : nullptr),
      path_(fmt::format("/corvenna.v1.{}/{}", head.rpc.service, head.rpc.method)) {
  if (head.invocation) context_.AddMetadata("ucan-invocation-bin", Bytes(*head.invocation));
  stream_ = grpc::GenericStub(std::move(channel)).PrepareCall(&context_, path_, queue_->get());
}

void GrpcCall::start(Bytes request) {
  // Corked, the head leaves in one packet with the request and has no completion of its own.
  context_.set_initial_metadata_corked(true);
  stream_->StartCall(nullptr);
  const grpc::ByteBuffer buffer = to_byte_buffer(std::move(request));
  stream_->Write(buffer, grpc::WriteOptions().set_last_message(), begin_write());
}

void GrpcCall::start() { stream_->StartCall(begin_write()); }

void GrpcCall::write(Bytes request) {
  const grpc::ByteBuffer buffer = to_byte_buffer(std::move(request));
  stream_->Write(buffer, begin_write());
}

void GrpcCall::end_writes() { stream_->WritesDone(begin_write()); }

Task<bool> GrpcCall::wait_until_writable() {
  co_await wait(Awaited::ReadOrWrite);
  const std::scoped_lock lock(mutex_);
  co_return !status_ && !write_failed_;
}

void GrpcCall::read_head() {
  if (begin_read()) stream_->ReadInitialMetadata(then(&GrpcCall::on_head));
}

void GrpcCall::read_message() {
  if (begin_read()) stream_->Read(&incoming_, then(&GrpcCall::on_message));
}

void GrpcCall::read_answer() {
  read_to_end_ = true;
  // The head comes with the message, and says that it is there without taking it in.
  if (begin_read()) stream_->ReadInitialMetadata(then(&GrpcCall::on_answer_head));
}

Task<StatusResult<std::optional<Bytes>>> GrpcCall::wait_until_read() {
  co_await wait(Awaited::Read);
  const ReplyGate::Place taken_in = std::move(place_);
  if (status_ && status_->code != StatusCode::Ok) co_return std::unexpected(*status_);
  if (!message_.Valid()) co_return std::nullopt;
  Bytes message = to_bytes(message_);
  message_.Clear();
  co_return message;
}

void GrpcCall::cancel() {
  if (const std::scoped_lock lock(mutex_); status_) return;
  context_.TryCancel();
}

void GrpcCall::abandon() {
  if (const std::scoped_lock lock(mutex_); waiter_) {
    std::exchange(waiter_, nullptr)(asio::error::operation_aborted);
  }
  cancel();
}

void* GrpcCall::then(Step step) {
  return queue_->tag(shared_from_this(), [this, step](bool ok) { (this->*step)(ok); });
}

void* GrpcCall::begin_write() {
  {
    const std::scoped_lock lock(mutex_);
    writing_ = true;
  }
  return then(&GrpcCall::on_written);
}

bool GrpcCall::begin_read() {
  const std::scoped_lock lock(mutex_);
  return !status_ && !std::exchange(reading_, true);
}

void GrpcCall::on_written(bool ok) {
  const std::scoped_lock lock(mutex_);
  writing_ = false;
  write_failed_ = !ok;
  wake_if_ready();
}

void GrpcCall::on_head(bool ok) {
  if (ok && !grpc_call_is_trailers_only(context_.c_call())) return end_read();
  stream_->Finish(&incoming_status_, then(&GrpcCall::on_status));
}

void GrpcCall::on_answer_head(bool ok) {
  if (!ok || grpc_call_is_trailers_only(context_.c_call())) {
    return stream_->Finish(&incoming_status_, then(&GrpcCall::on_status));
  }
  ReplyGate::Entry read = [self = shared_from_this()](ReplyGate::Place place) {
    self->place_ = std::move(place);
    self->stream_->Read(&self->incoming_, self->then(&GrpcCall::on_message));
  };
  if (replies_) {
    replies_->enter(std::move(read));
  } else {
    gate_->enter(std::move(read));
  }
}

void GrpcCall::on_message(bool ok) {
  if (!ok) return stream_->Finish(&incoming_status_, then(&GrpcCall::on_status));
  if (incoming_.Length() > MAX_REPLY_SIZE) {
    cancel();
    return end_read(too_large(incoming_.Length()));
  }
  if (!message_.Valid()) message_.Swap(&incoming_);
  incoming_.Clear();
  if (!read_to_end_) return end_read();
  // gRPC holds the status back until every message before it has been read.
  stream_->Read(&incoming_, then(&GrpcCall::on_message));
}

void GrpcCall::on_status(bool /*ok*/) {
  Status status = to_status(incoming_status_, context_);
  if (!message_.Valid()) return end_read(std::move(status));
  // A message that came without a place waits for one before its task takes it in.
  place_.arrive([self = shared_from_this(), status = std::move(status)]() mutable {
    self->end_read(std::move(status));
  });
}

void GrpcCall::end_read(std::optional<Status> status) {
  const std::scoped_lock lock(mutex_);
  reading_ = false;
  status_ = std::move(status);
  wake_if_ready();
}

Task<> GrpcCall::wait(Awaited awaited) {
  return asio::async_initiate<decltype(USE_TASK), void(boost::system::error_code)>(
      [this, awaited](auto resume) {
        if (auto slot = asio::get_associated_cancellation_slot(resume); slot.is_connected()) {
          slot.assign([this](asio::cancellation_type) { abandon(); });
        }
        const std::scoped_lock lock(mutex_);
        awaited_ = awaited;
        waiter_ = [resume = std::move(resume)](boost::system::error_code error) mutable {
          asio::post(asio::append(std::move(resume), error));
        };
        wake_if_ready();
      },
      USE_TASK);
}

// The waiter is posted under the lock, so that nothing touches a runtime once abandon() is done.
void GrpcCall::wake_if_ready() {
  const bool ready = !reading_ || (awaited_ == Awaited::ReadOrWrite && !writing_);
  if (ready && waiter_) std::exchange(waiter_, nullptr)({});
}

}  // namespace corvenna
