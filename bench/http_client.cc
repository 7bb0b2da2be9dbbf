/*
 * Starts a server on a loopback port and drives searches over many connections from one thread.
 * The constructor opens the sessions and registers each socket with epoll under its index in
 * `connections_`; search() posts on a connection again only once its previous response is
 * complete.
 */
#include "bench/http_client.h"

#include <sys/epoll.h>

#include "bench/check.h"

namespace corvenna::bench {
namespace {

Command listening_on(const sockaddr_in& address, const Command& server) {
  // Over HTTP the end of its input does not stop a server, so it would outlive a killed benchmark.
  Command command = {"/usr/bin/setpriv", "--pdeathsig", "KILL"};
  command.insert(command.end(), server.begin(), server.end());
  command.insert(command.end(), {"--http", fmt::format("127.0.0.1:{}", ntohs(address.sin_port))});
  return command;
}

}  // namespace

// `address_` is declared before `server_`, so the port is known by the time the command line is
// built.
HttpClient::HttpClient(const Command& server)
    : server_(listening_on(address_, server)),
      poller_(checked(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1")) {
  std::string session;
  for (std::uint32_t index = 0; index < IN_FLIGHT; ++index) {
    // With 64 connections and 16 sessions, a new session would open at indexes 0, 4, 8 and so on.
    // IN_FLIGHT must not be below HTTP_SESSIONS, or the divisor is 0.
    if (index % (IN_FLIGHT / HTTP_SESSIONS) == 0) session = open_session();
    HttpConnection& connection = connections_.emplace_back(address_);
    connection.join_session(session);
    epoll_event event{.events = EPOLLIN, .data = {.u32 = index}};
    checked(::epoll_ctl(poller_.get(), EPOLL_CTL_ADD, connection.socket(), &event), "epoll_ctl");
  }
}

std::string HttpClient::open_session() const {
  HttpConnection connection(address_);
  require_text(connection.exchange(INITIALIZE), INITIALIZE_SUCCESS);
  // This is a copy because the next exchange replaces the response that field() points into.
  std::string id(connection.field("mcp-session-id"));
  connection.join_session(id);
  require_text(connection.exchange(INITIALIZED), "HTTP/1.1 202");
  return id;
}

void HttpClient::search(int calls) {
  int started = 0;
  while (started < std::min(calls, IN_FLIGHT)) connections_[started++].post(search_.next());

  std::array<epoll_event, IN_FLIGHT> events;
  for (int answered = 0; answered < calls;) {
    const int count = ::epoll_wait(poller_.get(), events.data(), events.size(), -1);
    if (count < 0 && errno == EINTR) continue;
    for (const epoll_event& event : std::span(events).first(checked(count, "epoll_wait"))) {
      HttpConnection& connection = connections_[event.data.u32];
      // Polling is level-triggered, so the rest of a partial response raises another event.
      if (!connection.receive()) continue;
      require_text(connection.response(), CALL_SUCCESS);
      ++answered;
      if (started++ < calls) connection.post(search_.next());
    }
  }
}

}  // namespace corvenna::bench
