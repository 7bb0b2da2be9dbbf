#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/io_error.h"
#include "base/task.h"
#include "mcp/http/http_session.h"

namespace corvenna::mcp {

/// The open sessions by their ids. Any thread may use it. It must be owned by a shared_ptr.
class SessionTable : public std::enable_shared_from_this<SessionTable> {
 public:
  SessionTable(Strand neighbour, Clock::duration idle_limit)
      : neighbour_(std::move(neighbour)), idle_limit_(idle_limit) {}

  /// Keeps `session` until it is closed or has been idle for too long, and returns its new id.
  IoResult<std::string> add(std::shared_ptr<HttpSession> session);

  /// Null if there is no such session.
  std::shared_ptr<HttpSession> find(const std::string& id);

  void close(const std::string& id);

 private:
  struct Entry {
    std::shared_ptr<HttpSession> session;
    TaskHandle expiry;
  };

  static Task<> close_when_idle(std::shared_ptr<SessionTable> self, std::string id);

  Strand neighbour_;
  Clock::duration idle_limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace corvenna::mcp
