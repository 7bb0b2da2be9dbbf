/*
 * Drives one server over its pipes, with the handshake done in the constructor and each answer
 * checked as it is read.
 */
#include "bench/stdio_client.h"

#include "bench/check.h"

namespace corvenna::bench {

StdioClient::StdioClient(const Command& server) : server_(server) {
  server_.write(INITIALIZE);
  require_text(server_.read_line(), INITIALIZE_SUCCESS);
  server_.write(INITIALIZED);
}

void StdioClient::search(int calls) {
  int started = 0;
  int answered = 0;
  while (answered < calls) {
    requests_.clear();
    // Tops up to 64 unanswered calls: with 64 started and 10 answered, 10 more go out in one
    // write.
    for (; started < std::min(calls, answered + IN_FLIGHT); ++started) requests_ += search_.next();
    server_.write(requests_);
    do {
      require_text(server_.read_line(), CALL_SUCCESS);
      ++answered;
    } while (server_.has_line());
  }
}

void StdioClient::call(ToolCall& tool_call) {
  server_.write(tool_call.next());
  require_text(server_.read_line(), CALL_SUCCESS);
}

}  // namespace corvenna::bench
