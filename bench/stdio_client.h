#pragma once

#include "bench/messages.h"
#include "bench/process.h"
#include "bench/searcher.h"

namespace corvenna::bench {

/// A server of its own, driven over stdio.
class StdioClient final : public Searcher {
 public:
  /// Starts the server and completes the handshake.
  explicit StdioClient(const Command& server);

  void search(int calls) override;

  /// Makes one call and waits for it. Throws if it fails.
  void call(ToolCall& tool_call);

  const Process& server() const { return server_; }

 private:
  Process server_;
  ToolCall search_ = ToolCall::search();
  std::string requests_;
};

}  // namespace corvenna::bench
