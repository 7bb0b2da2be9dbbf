#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/loopback_port.h"

namespace corvenna {

/// An HTTP/2 frame, for the stream of whichever call it answers.
struct Frame {
  using Fields = std::vector<std::pair<std::string, std::string>>;

  /// The head of a well-behaved gRPC response.
  static Frame head();
  static Frame headers(const Fields& fields);
  static Frame data(Bytes bytes);

  /// A DATA frame with one whole gRPC message.
  static Frame message(BytesView bytes);
  static Frame reset(std::uint8_t error_code);

  /// This frame, ending the stream.
  Frame last() const;

  std::uint8_t type = 0;
  std::uint8_t flags = 0;
  Bytes payload;
};

/// A peer on loopback that answers the head of every call with the same frames, for the faults that
/// no gRPC server can be made to commit. It serves one connection at a time.
class RawNode {
 public:
  enum class Then {
    GoOn,
    HangUp,
    Freeze,  ///< Reads no more, although it has granted the largest flow-control window.
  };

  explicit RawNode(std::vector<Frame> answer, Then then = Then::GoOn);

  std::string address() const;
  std::size_t call_count() const { return call_count_; }

 private:
  void serve(const FileDescriptor& connection, const std::stop_token& stop);

  const std::vector<Frame> answer_;
  const Then then_;
  const LoopbackPort port_;
  std::atomic<std::size_t> call_count_ = 0;
  std::jthread thread_;
};

/// A gRPC peer on loopback that sends each reply as the test plans it, within the flow-control
/// windows that the client grants: at a pace, or up to a point where it waits for the test. It
/// serves one connection at a time.
class PacedNode {
 public:
  static constexpr std::size_t NO_PAUSE = std::numeric_limits<std::size_t>::max();

  /// How one reply goes: its head at once, then its message, then an OK status.
  struct Plan {
    Bytes message;
    std::size_t bytes_per_second = 0;  ///< 0 for as fast as the windows let it.
    /// It waits for go_on() once it has sent this much of the message, with its 5-byte prefix.
    std::size_t pause_at = NO_PAUSE;
  };

  /// `plan` is asked, on the node's thread, for the plan of each call by its number from 0.
  explicit PacedNode(std::function<Plan(std::size_t call)> plan);

  std::string address() const;
  std::size_t call_count() const { return call_count_; }

  /// Of the replies, those that wait where their plan says, those that were sent whole, and those
  /// that the client cancelled.
  std::size_t paused_count() const { return paused_count_; }
  std::size_t finished_count() const { return finished_count_; }
  std::size_t cancelled_count() const { return cancelled_count_; }

  /// Lets every reply go on, then and later, past the point where it was to wait.
  void go_on() { going_on_ = true; }

 private:
  class Connection;

  const std::function<Plan(std::size_t call)> plan_;
  const LoopbackPort port_;
  std::atomic<std::size_t> call_count_ = 0;
  std::atomic<std::size_t> paused_count_ = 0;
  std::atomic<std::size_t> finished_count_ = 0;
  std::atomic<std::size_t> cancelled_count_ = 0;
  std::atomic<bool> going_on_ = false;
  std::jthread thread_;
};

}  // namespace corvenna
