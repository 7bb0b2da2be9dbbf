#pragma once

#include <atomic>
#include <cstdint>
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

}  // namespace corvenna
