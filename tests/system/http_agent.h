#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/json.h"
#include "tests/support/http_client.h"

namespace corvenna {

/// An MCP client with a session and a connection of its own.
class HttpAgent {
 public:
  using Ticket = HttpClient::Ticket;

  HttpAgent(std::uint16_t port, HttpVersion version);

  HttpClient& connection() { return *connection_; }

  /// Drops the connection without a word and opens another, for the same session.
  void reconnect() { connection_ = HttpClient::connect(port_, version_); }

  /// A request in this session.
  HttpRequest request(std::string method, std::string body = {}) const;
  HttpRequest call_request(std::string_view tool, Json arguments);

  Ticket start_call(std::string_view tool, Json arguments);
  Json result(Ticket ticket);
  Json call(std::string_view tool, Json arguments);

 private:
  std::uint16_t port_;
  HttpVersion version_;
  std::unique_ptr<HttpClient> connection_;
  std::string session_;
  int last_id_ = 0;
};

}  // namespace corvenna
