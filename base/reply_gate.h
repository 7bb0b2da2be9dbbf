#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "base/task.h"

namespace corvenna {

/// Decides when the reply of a remote call may come into memory, for every task of a runtime.
///
/// A reply that is let in holds one of a few places until its Place is destroyed, once its task
/// has taken it in. However many calls end at once, only that many replies are read at a time, and
/// while an output waits for a slow reader none is: the rest wait at the node, which flow control
/// then holds back. Any thread may use it.
class ReplyGate : public std::enable_shared_from_this<ReplyGate> {
 public:
  /// Where a reply stands while it is read and taken in. Destroying it frees the place.
  class Place {
   public:
    Place() = default;
    Place(Place&& other) noexcept : gate_(std::move(other.gate_)) {}
    Place& operator=(Place&& other) noexcept;
    ~Place();

   private:
    friend class ReplyGate;
    explicit Place(std::shared_ptr<ReplyGate> gate) : gate_(std::move(gate)) {}

    std::shared_ptr<ReplyGate> gate_;
  };

  using Entry = std::move_only_function<void(Place place)>;

  /// The most replies that are read at once.
  static constexpr std::size_t PLACES = 16;

  /// The gate of the runtime that `strand` belongs to.
  static std::shared_ptr<ReplyGate> of(const Strand& strand);

  /// Runs `entry` with a place: at once on this thread if one is free and no output is congested,
  /// or else later, on the thread that makes room. Entries are let in in the order they came.
  void enter(Entry entry);

  /// An output holds every reply back from hold() until the matching let_go().
  void hold();
  void let_go();

 private:
  void leave();

  /// Runs the entries that may come in now, outside the lock.
  void admit(std::unique_lock<std::mutex> lock);

  std::mutex mutex_;
  std::size_t free_places_ = PLACES;
  std::size_t holders_ = 0;
  std::deque<Entry> waiting_;
};

}  // namespace corvenna
