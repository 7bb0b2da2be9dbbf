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
/// speed, and while an output waits for a slow reader none is let in: the rest wait at the node,
/// which flow control then holds back. If the places are taken and no reply has come for a turn,
/// the replies that have held theirs for as long go on coming without them, and as many of those
/// that wait are let in; so a node that is slow to send holds back its own replies alone, and what
/// comes in grows by a few replies a turn at most. A reply that came without a place waits for one
/// before it is taken in, ahead of those yet to be let in. Any thread may use it.
class ReplyGate : public std::enable_shared_from_this<ReplyGate> {
 public:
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
    /// room. A Place that belongs to no gate runs it at once.
    void arrive(std::move_only_function<void()> then);

   private:
    friend class ReplyGate;
    Place(std::shared_ptr<ReplyGate> gate, std::uint64_t ticket)
        : gate_(std::move(gate)), ticket_(ticket) {}

    std::shared_ptr<ReplyGate> gate_;
    std::uint64_t ticket_ = 0;
  };

  using Entry = std::move_only_function<void(Place place)>;

  /// The most replies that come in at full speed, or wait to be taken in, at once.
  static constexpr std::size_t PLACES = 16;

  /// The most replies that are let in at once, with a place or without one.
  static constexpr std::size_t OPEN_REPLIES = 256;

  /// How long the places may be taken with no reply coming before their replies lose them.
  static constexpr std::chrono::milliseconds TURN{100};

  explicit ReplyGate(asio::io_context& context);

  /// The gate of the runtime that `strand` belongs to.
  static std::shared_ptr<ReplyGate> of(const Strand& strand);

  /// Runs `entry` with a place: at once on this thread if one is free and no output is congested,
  /// or else later, on the thread that makes room. Entries are let in in the order they came.
  void enter(Entry entry);

  /// An output holds every reply back from hold() until the matching let_go().
  void hold();
  void let_go();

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
  using Arrived = std::pair<std::uint64_t, Then>;

  void leave(std::uint64_t ticket);
  void arrive(std::uint64_t ticket, Then then);

  /// Runs what may come in now, outside the lock.
  void admit(std::unique_lock<std::mutex> lock);

  /// Takes the places of the replies that are still coming after a turn, if none has come for one.
  void end_turns(std::unique_lock<std::mutex> lock);

  /// Wakes end_turns() when a turn will be over. Called under the lock.
  void watch_turns();

  std::mutex mutex_;
  std::optional<asio::steady_timer> timer_;
  Clock::time_point watched_until_ = Clock::time_point::max();
  Clock::time_point came_;  ///< When a reply last came, or was taken in.
  std::size_t holders_ = 0;
  std::uint64_t last_ticket_ = 0;
  std::size_t open_ = 0;         ///< Replies let in, with a place or without one.
  std::vector<Placed> placed_;   ///< At most PLACES, in no order.
  std::deque<Arrived> arrived_;  ///< Replies that came without a place.
  std::deque<Entry> waiting_;
};

}  // namespace corvenna
