#pragma once

#include <unistd.h>

#include <expected>
#include <string>

#include "base/task.h"
#include "mcp/handler.h"

namespace corvenna::mcp {

/// Serves one session, a message a line. At the end of the input it aborts the running calls, and
/// returns when they have ended and their answers are written. A closed output ends it in the same
/// way, without the answers. Both are success; the error says why the handshake failed.
///
/// The descriptors may be of any kind, and are neither closed nor changed. They and `handler` must
/// outlive the runtime. SIGPIPE must be ignored.
Task<std::expected<void, std::string>> serve_stdio(ServerHandler& handler, int input = STDIN_FILENO,
                                                   int output = STDOUT_FILENO);

}  // namespace corvenna::mcp
