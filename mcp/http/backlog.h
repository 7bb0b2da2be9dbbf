#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "base/reply_gate.h"
#include "base/task.h"

namespace corvenna::mcp {

/// What a connection holds for its client: the answers that have been made for its event streams,
/// and what its protocol and its socket have made of them, until the client takes it. From half of
/// MAX_UNSENT_BYTES on, the replies of the remote calls whose answers go to the connection wait at
/// the node, as they do for a congested stdio output, until the client has taken half of that;
/// those of other connections go on. An answer counts from when it is made, on any thread; the rest
/// belongs to the strand of the connection, which owns the backlog through a shared_ptr.
class Backlog : public std::enable_shared_from_this<Backlog> {
 public:
  explicit Backlog(const Strand& strand)
      : replies_(std::make_shared<ReplyGate::Output>(ReplyGate::of(strand))) {}
  Backlog(const Backlog&) = delete;
  ~Backlog();

  /// Where the replies wait while it is held back.
  const std::shared_ptr<ReplyGate::Output>& replies() const { return replies_; }

  /// An answer of `size` bytes has been made, and holds the replies back at once if that is due.
  /// Any thread may call it.
  void add_answer(std::size_t size);

  /// An answer has been taken up, or dropped. What it became is told by the next settle().
  void remove_answer(std::size_t size);

  /// What the protocol and the socket hold now, after they have moved bytes on. The replies are let
  /// go once there is room.
  void settle(std::size_t passing);

 private:
  std::size_t size_locked() const { return answers_ + passing_; }
  void hold();
  void let_go();

  const std::shared_ptr<ReplyGate::Output> replies_;
  std::mutex mutex_;
  std::size_t answers_ = 0;
  std::size_t passing_ = 0;
  bool holding_ = false;
};

}  // namespace corvenna::mcp
