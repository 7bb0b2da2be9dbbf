#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "mcp/http/backlog.h"
#include "mcp/http/service.h"
#include "mcp/wakeup.h"

namespace corvenna::mcp {

/// The bytes on their way through a connection.
struct Wire {
  /// A protocol makes no more output once it has this much.
  static constexpr std::size_t ENOUGH_OUTPUT = 256 << 10;

  std::string input;
  bool input_ended = false;
  std::string output;
};

/// One version of HTTP on one connection, without I/O. It belongs to the connection's strand.
class Protocol {
 public:
  struct State {
    /// The connection is to be closed once the output is written.
    bool finished = false;

    /// No request is under way, though a part of its head may have come.
    bool awaits_head = false;

    /// The bytes of output that wait until the client makes room for them, as HTTP/2 lets it do.
    std::size_t held_output = 0;

    /// When to advance at the latest. NEVER if it is the client's turn.
    Clock::time_point due = NEVER;
  };

  /// What a protocol has of its connection, which outlives it.
  struct Context {
    HttpService& service;
    const Strand& strand;
    const Wakeup& wakeup;  ///< Notified when there is more to do than the last State said.
    Backlog& backlog;
  };

  virtual ~Protocol() = default;

  /// Takes what it can off the front of the input, and appends to the output. If it made output, it
  /// must be called again once that is written.
  virtual State advance(Wire& wire) = 0;
};

/// What a client of HTTP/2 sends first.
inline constexpr std::string_view HTTP2_PREFACE = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

std::unique_ptr<Protocol> make_http1(Protocol::Context context);
std::unique_ptr<Protocol> make_http2(Protocol::Context context);

}  // namespace corvenna::mcp
