#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "mcp/handler.h"
#include "mcp/message.h"
#include "mcp/reply.h"
#include "mcp/running_calls.h"

namespace corvenna::mcp {

/// One client's conversation with the server: messages in, answers out, and no I/O. Until the
/// handshake is done one thread at a time may use it, and from then on any number.
class Session {
 public:
  /// Tool calls run on the runtime of `neighbour`, which `handler` must outlive.
  Session(ServerHandler& handler, const Strand& neighbour);
  Session(const Session&) = delete;
  ~Session() { close(); }

  bool is_initialized() const { return !version_.empty(); }
  Batches batches() const;

  /// Acts on `payload` and calls `deliver` exactly once: before it returns, or when the tool calls
  /// in it have ended. The error says why the handshake failed, which is the end of the session.
  /// `replies` belongs to the output that the answers go to; see ServerHandler::call_tool().
  std::expected<void, std::string> receive(Payload payload, Deliver deliver,
                                           const std::shared_ptr<ReplyGate::Output>& replies);

  /// Whether so many tool calls run that no more requests should be read; see RunningCalls.
  bool is_busy() const { return calls_->is_full(); }
  Task<> wait_until_not_busy() const { return calls_->wait_for_room(); }

  /// Aborts the tool calls. Those that need not wait for anything still answer.
  void close() { calls_->abort_all(); }

 private:
  void handle(Request request, const std::shared_ptr<Reply>& reply,
              const std::shared_ptr<ReplyGate::Output>& replies);
  void handle(Notification notification);

  std::expected<void, ErrorData> serve(Request& request, const std::shared_ptr<Reply>& reply,
                                       const std::shared_ptr<ReplyGate::Output>& replies);
  std::expected<void, ErrorData> initialize(Request& request, Reply& reply);
  std::expected<void, ErrorData> call_tool(Request& request, std::shared_ptr<Reply> reply,
                                           const std::shared_ptr<ReplyGate::Output>& replies);

  ServerHandler& handler_;
  std::shared_ptr<RunningCalls> calls_;
  std::string_view version_;
};

}  // namespace corvenna::mcp
