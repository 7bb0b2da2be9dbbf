#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "mcp/handler.h"
#include "mcp/message.h"
#include "mcp/reply.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// The tool calls of one session, each in a task of its own. Any thread may use it. It must be
/// owned by a shared_ptr, which the tasks share.
class RunningCalls : public std::enable_shared_from_this<RunningCalls> {
 public:
  RunningCalls(ServerHandler& handler, Strand neighbour)
      : handler_(handler), neighbour_(std::move(neighbour)), room_(neighbour_) {}

  /// Starts a call, which adds its answer to `reply`. Several may have the same id. `replies` is
  /// as ServerHandler::call_tool() takes it.
  void start(RequestId id, std::string name, Json arguments, std::shared_ptr<Reply> reply,
             std::shared_ptr<ReplyGate::Output> replies);

  /// Aborts the calls with this id, and withholds their answers.
  void cancel(const RequestId& id);

  /// Aborts every call, and any that starts later. One that comes to an end all the same answers.
  void abort_all();

  /// Whether MAX_RUNNING_CALLS are running.
  bool is_full();

  /// Waits until is_full() no longer holds. One task of the neighbour's strand at a time.
  Task<> wait_for_room();

 private:
  struct Call {
    TaskHandle task;
    bool cancelled = false;
  };
  class Registration;

  static Task<> run(std::shared_ptr<Registration> registration, std::string name, Json arguments,
                    std::shared_ptr<ReplyGate::Output> replies);

  ServerHandler& handler_;
  Strand neighbour_;
  Wakeup room_;
  std::mutex mutex_;
  std::multimap<RequestId, Call> calls_;
  bool aborted_ = false;
};

}  // namespace corvenna::mcp
