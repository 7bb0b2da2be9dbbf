/*
 * Runs each tool call as a task and keeps a table of them, so that they can be counted, cancelled
 * by id or aborted together. start() makes a Registration, which enters the call in the table and
 * is owned by the task; when the task ends, in whatever way, its destructor removes the entry. It
 * also holds the call's share of the Reply, so a call that ends without an answer does not hold
 * back those of its batch.
 */
#include "mcp/running_calls.h"

#include <exception>
#include <utility>

#include "mcp/answer.h"
#include "mcp/limits.h"

namespace corvenna::mcp {

/// Keeps a call in the table for as long as it lives.
class RunningCalls::Registration {
 public:
  Registration(std::shared_ptr<RunningCalls> owner, RequestId id, std::shared_ptr<Reply> reply)
      : owner_(std::move(owner)), reply_(std::move(reply)) {
    const std::scoped_lock lock(owner_->mutex_);
    // Iterators of a multimap stay valid while other entries come and go, so this one finds its
    // own call even among equal ids.
    entry_ = owner_->calls_.emplace(std::move(id), Call{});
  }
  Registration(const Registration&) = delete;

  ~Registration() {
    bool was_full = false;
    {
      const std::scoped_lock lock(owner_->mutex_);
      // start() does not enforce the limit, so the table may exceed it. Going from 2049 to 2048
      // also notifies, though there is no room yet; the waiter checks again.
      was_full = owner_->calls_.size() >= MAX_RUNNING_CALLS;
      owner_->calls_.erase(entry_);
    }
    if (was_full) owner_->room_.notify();
  }

  const RequestId& id() const { return entry_->first; }
  ServerHandler& handler() const { return owner_->handler_; }

  void attach(const TaskHandle& task) {
    const std::scoped_lock lock(owner_->mutex_);
    entry_->second.task = task;
    // The entry is in the table before its task is known. A cancel() or abort_all() that came in
    // between left its flag, which is acted on here.
    if (entry_->second.cancelled || owner_->aborted_) task.abort();
  }

  void answer(std::string text) {
    if (const std::scoped_lock lock(owner_->mutex_); entry_->second.cancelled) return;
    // This gives up the call's share of the reply, so it works only once. If it was the last
    // share, delivery happens right here, with the table's mutex already released.
    std::exchange(reply_, nullptr)->add(std::move(text));
  }

 private:
  std::shared_ptr<RunningCalls> owner_;
  std::shared_ptr<Reply> reply_;
  std::multimap<RequestId, Call>::iterator entry_;
};

void RunningCalls::start(RequestId id, std::string name, Json arguments,
                         std::shared_ptr<Reply> reply, std::shared_ptr<ReplyGate::Output> replies) {
  const auto call =
      std::make_shared<Registration>(shared_from_this(), std::move(id), std::move(reply));
  call->attach(
      spawn(neighbour_, run(call, std::move(name), std::move(arguments), std::move(replies))));
}

void RunningCalls::cancel(const RequestId& id) {
  const std::scoped_lock lock(mutex_);
  for (auto [entry, end] = calls_.equal_range(id); entry != end; ++entry) {
    // The entry stays, and counts towards the limit, until the task has really ended.
    entry->second.cancelled = true;
    entry->second.task.abort();
  }
}

void RunningCalls::abort_all() {
  const std::scoped_lock lock(mutex_);
  // Later calls see this flag in attach().
  if (std::exchange(aborted_, true)) return;
  for (const auto& [id, call] : calls_) call.task.abort();
}

bool RunningCalls::is_full() {
  const std::scoped_lock lock(mutex_);
  return calls_.size() >= MAX_RUNNING_CALLS;
}

Task<> RunningCalls::wait_for_room() {
  while (is_full()) co_await room_.wait();
}

// No other wait may follow the handler's: in an aborted task it would unwind and lose the answer.
Task<> RunningCalls::run(std::shared_ptr<Registration> registration, std::string name,
                         Json arguments, std::shared_ptr<ReplyGate::Output> replies) {
  // The reference points into the table's entry, which lives as long as `registration` does.
  const RequestId& id = registration->id();
  std::string answer;
  try {
    const auto outcome = co_await registration->handler().call_tool(
        std::move(name), std::move(arguments), std::move(replies));
    answer = outcome ? call_tool_answer(id, *outcome) : error_answer(id, outcome.error());
  } catch (const std::exception& exception) {
    // An aborted call adds no answer; letting go of the registration is enough.
    if (is_abort(exception)) co_return;
    answer = error_answer(id, internal_error(exception));
  }
  registration->answer(std::move(answer));
}

}  // namespace corvenna::mcp
