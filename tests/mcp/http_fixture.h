/*
 * Runs a server on a loopback port and opens a session through a client, for tests that derive
 * from it; they change the settings first, then start, and only then use the port, client or
 * session.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mcp/http/server.h"
#include "tests/mcp/fake_handler.h"
#include "tests/support/async.h"
#include "tests/support/http_client.h"

namespace corvenna::mcp {

/// A server in this process, with a client that has a session there.
class HttpFixture : public testing::Test {
 protected:
  static constexpr std::size_t LISTING_SIZE = 1 << 20;
  static constexpr std::chrono::milliseconds SOON{20};

  /// Serves with `settings` as they are now.
  void start_server() {
    const Strand strand = runtime.make_strand();
    // Port 0 lets the system pick a free one, which must be read before the listener is moved
    // away.
    Listener listener = listen_on(strand, {asio::ip::address_v4::loopback(), 0}).value();
    port = listener.local_endpoint().port();
    spawn_on(strand, serve_listener(handler, std::move(listener), settings));
  }

  void start(HttpVersion version) {
    start_server();
    client = HttpClient::connect(port, version);
    session = open_session();
  }

  std::string open_session(std::string_view version = "2025-11-25") {
    return client->exchange(HttpRequest::mcp("POST", "", initialize_request(version)))
        .fields.at("mcp-session-id");
  }

  HttpRequest post(std::string body) const {
    return HttpRequest::mcp("POST", session, std::move(body));
  }

  HttpRequest ping() const { return post(request("1", "ping")); }

  // Its atomics forbid copies, so the server works on this very object. Declared before the
  // runtime, it is destroyed after it.
  FakeHandler handler{LISTING_SIZE};
  HttpSettings settings;
  Runtime runtime;
  std::uint16_t port = 0;
  std::unique_ptr<HttpClient> client;
  std::string session;
};

}  // namespace corvenna::mcp
