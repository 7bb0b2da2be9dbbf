#pragma once

#include <chrono>
#include <cstddef>

#include "mcp/limits.h"

namespace corvenna::mcp {

struct HttpSettings {
  using Duration = std::chrono::milliseconds;

  /// An event stream with nothing to say sends a comment this often.
  Duration keep_alive = std::chrono::seconds(15);

  /// How long clients are told to wait before they open a broken event stream again.
  Duration retry = std::chrono::seconds(3);

  /// A session is closed after this long without a message either way, unless a client is still
  /// connected and waiting for an answer.
  Duration session_idle = std::chrono::seconds(300);

  /// A connection is closed if a request head takes this long, or a body stalls for as long.
  Duration request_timeout = std::chrono::seconds(60);

  /// A connection is closed if its client takes no byte for this long while output waits for it.
  /// One that is read, however slowly, stays, and so does one that has nothing to send.
  Duration send_timeout = std::chrono::seconds(60);

  /// A response's head waits this long for the answer, so that both go out in one write.
  Duration head_delay{20};

  std::size_t max_body_size = MAX_MESSAGE_SIZE;
};

}  // namespace corvenna::mcp
