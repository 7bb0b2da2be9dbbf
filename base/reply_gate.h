#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "base/task.h"

namespace corvenna {

/// Decides when the reply of a remote call may come into memory, for every task of a runtime.
///
/// A reply that is let in takes one of a few places, which it holds while it comes and until its
/// task has taken it in. However many calls end at once, only that many replies come in at full
/// speed; the rest wait at the node, which flow control then holds back. Each reply is entered for
/// the output that its answer goes to, and while that output waits for a slow reader none of its
/// replies is let in, while those of other outputs go on. If the places are taken and no reply has
/// come for a turn, the replies that have held theirs for as long go on coming without them, and as
/// many of those that wait are let in; so a node that is slow to send holds back its own replies
/// alone, and what comes in grows by a few replies a turn at most. A reply that came without a
/// place waits for one before it is taken in, ahead of those yet to be let in. Any thread may use
/// it.
class ReplyGate : public std::enable_shared_from_this<ReplyGate> {
 public:
  class Output;

  /// Where a reply stands from when it is let in until it has been taken in. Destroying it ends
  /// that, and frees its place if it holds one.
  class Place {
   public:
    Place() = default;
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    /// Says that the reply has come, and runs `then` once it holds a place: at once on this
    /// thread unless it lost its place while it came, or else later, on the thread that makes
    /// room, once its output holds nothing back. A Place that belongs to no gate runs it at once.
    void arrive(std::move_only_function<void()> then);

   private:
    friend class ReplyGate;
    Place(std::shared_ptr<ReplyGate> gate, std::shared_ptr<Output> output, std::uint64_t ticket)
        : gate_(std::move(gate)), output_(std::move(output)), ticket_(ticket) {}

    std::shared_ptr<ReplyGate> gate_;
    std::shared_ptr<Output> output_;
    std::uint64_t ticket_ = 0;
  };

  using Entry = std::move_only_function<void(Place place)>;

  /// The replies of the calls whose answers go to one output, such as a connection. Any thread may
  /// use it; it must be owned by a shared_ptr.
  class Output : public std::enable_shared_from_this<Output> {
   public:
    explicit Output(std::shared_ptr<ReplyGate> gate) : gate_(std::move(gate)) {}
    Output(const Output&) = delete;

    /// What still waits in it is let in as if it had been let go.
    ~Output();

    /// Runs `entry` with a place: at once on this thread if one is free, nothing waits before it
    /// and the output holds nothing back, or else later, on the thread that makes room. An output's
    /// entries are let in in the order they came, and the outputs whose entries wait take turns.
    void enter(Entry entry);

    /// The output holds its replies back from hold() until the matching let_go(). Replies that
    /// hold a place come all the same, but one that has lost its place waits.
    void hold();
    void let_go();

   private:
    friend class ReplyGate;

    const std::shared_ptr<ReplyGate> gate_;

    // These belong to the gate's lock.
    std::deque<Entry> waiting_;
    std::size_t holders_ = 0;
    bool is_queued_ = false;  ///< In the gate's turns, or parked there while it holds back.
  };

  /// The most replies that come in at full speed, or wait to be taken in, at once.
  static constexpr std::size_t PLACES = 16;

  /// The most replies that are let in at once, with a place or without one.
  static constexpr std::size_t OPEN_REPLIES = 256;

  /// How long the places may be taken with no reply coming before their replies lose them.
  static constexpr std::chrono::milliseconds TURN{100};

  explicit ReplyGate(asio::io_context& context);

  /// The gate of the runtime that `strand` belongs to.
  static std::shared_ptr<ReplyGate> of(const Strand& strand);

  /// As Output::enter(), for a reply whose answer goes to no output that holds replies back.
  void enter(Entry entry);

  /// Lets nothing in any more. The runtime calls it as it stops.
  void stop();

 private:
  using Clock = std::chrono::steady_clock;

  /// A reply that holds a place.
  struct Placed {
    std::uint64_t ticket;
    Clock::time_point since;
    bool coming;
  };
  using Then = std::move_only_function<void()>;

  /// A reply that came without a place.
  struct Arrived {
    std::uint64_t ticket;
    const Output* output;  ///< Kept alive by the reply's Place.
    Then then;
  };

  void enter(const std::shared_ptr<Output>& output, Entry entry);
  void hold(Output& output);
  void let_go(Output& output);

  /// Lets in what still waits in `output`, which is going away, as if no output held it back.
  void forget(Output& output);

  /// Puts `output`, whose entries have begun to wait, among those that take turns or are parked.
  void queue(Output& output);

  void leave(std::uint64_t ticket);
  void arrive(const Output& output, std::uint64_t ticket, Then then);

  /// Whether a reply may be let in now, if one waits.
  bool has_room() const { return placed_.size() < PLACES && open_ < OPEN_REPLIES; }

  /// Takes a place for a reply of `output` that is let in now.
  Place let_in(std::shared_ptr<Output> output);

  /// The first reply that came without a place and whose output holds nothing back.
  std::deque<Arrived>::iterator next_arrived();

  /// Lets in what may come in now, and runs it outside the lock.
  void admit(std::unique_lock<std::mutex> lock);

  /// The next entry whose output holds nothing back, with a place taken for it, if there is room.
  std::optional<std::pair<Entry, Place>> next_entry();

  /// Takes the places of the replies that are still coming after a turn, if none has come for one.
  void end_turns(std::unique_lock<std::mutex> lock);

  /// Wakes end_turns() when a turn will be over. Called under the lock.
  void watch_turns();

  std::mutex mutex_;
  std::optional<asio::steady_timer> timer_;
  Clock::time_point watched_until_ = Clock::time_point::max();
  Clock::time_point came_;  ///< When a reply last came, or was taken in.
  std::uint64_t last_ticket_ = 0;
  std::size_t open_ = 0;         ///< Replies let in, with a place or without one.
  std::vector<Placed> placed_;   ///< At most PLACES, in no order.
  std::deque<Arrived> arrived_;  ///< Replies that came without a place.
  /// For replies of no output that holds them back. It refers to no gate, so that it keeps none.
  const std::shared_ptr<Output> unheld_ = std::make_shared<Output>(nullptr);
  std::deque<Output*> turns_;    ///< Outputs whose entries wait and that hold nothing back.
  std::vector<Output*> parked_;  ///< Outputs that hold back entries that wait.
};

}  // namespace corvenna
