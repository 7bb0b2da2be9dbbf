#pragma once

#include <vector>

#include "bench/http_connection.h"
#include "bench/messages.h"
#include "bench/process.h"
#include "bench/searcher.h"

namespace corvenna::bench {

inline constexpr int HTTP_SESSIONS = 16;

/// A server of its own, driven over HTTP: a connection for each call in flight, shared out evenly
/// among the sessions.
class HttpClient final : public Searcher {
 public:
  /// Starts `server` with an address to listen on, and opens the sessions.
  explicit HttpClient(const Command& server);

  void search(int calls) override;

  const Process& server() const { return server_; }

 private:
  std::string open_session() const;

  sockaddr_in address_ = unused_loopback_address();
  Process server_;
  FileDescriptor poller_;
  std::vector<HttpConnection> connections_;
  ToolCall search_ = ToolCall::search();
};

}  // namespace corvenna::bench
