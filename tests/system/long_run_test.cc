#include <malloc.h>
#include <unistd.h>

#include "mcp/http/server.h"
#include "src/server/server.h"
#include "tests/system/http_mode_fixture.h"

namespace corvenna {
namespace {

HttpVersion alternating(int serial) {
  return serial % 2 == 0 ? HttpVersion::Http1 : HttpVersion::Http2;
}

class LongRunTest : public HttpModeFixture {
 protected:
  /// Each session is served once, walks away from a stalled call and a listener, and is deleted.
  void come_and_go(int sessions) {
    const std::string large(32 << 10, 'x');
    for (int serial = 0; serial < sessions; ++serial) {
      HttpAgent agent = connect(alternating(serial));
      expect_service(agent);
      node.hold();
      agent.start_call("goals_upsert", goal_titled(large));
      node.held_call();
      agent.connection().send(agent.request("GET"));
      agent.reconnect();
      ASSERT_EQ(agent.connection().exchange(agent.request("DELETE")).status, 200);
    }
  }
};

TEST_F(LongRunTest, SessionsThatComeAndGoLeaveNothing) {
  constexpr int SESSIONS = MEMORY_IS_MEASURABLE ? 600 : 60;
  node.stop_recording();
  come_and_go(SESSIONS / 4);
  const std::size_t descriptors = descriptor_count(server->pid());
  const std::size_t resident = resident_bytes(server->pid());

  come_and_go(SESSIONS);
  EXPECT_TRUE(eventually([&] { return descriptor_count(server->pid()) <= descriptors; }));
  // The stalled calls alone held several times as much, and so did the connections.
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(resident_bytes(server->pid()), resident + 4 * MIB);
}

/// The program has no option for the idle limit, so here the server runs in this process.
class ExpiryTest : public testing::Test {
 protected:
  ExpiryTest() {
    const Strand strand = runtime.make_strand();
    auto listener = mcp::listen_on(strand, {asio::ip::address_v4::loopback(), 0}).value();
    port = listener.local_endpoint().port();
    spawn_on(strand, mcp::serve_listener(server, std::move(listener),
                                         {.session_idle = std::chrono::milliseconds(100)}));
  }

  /// Opens a crowd of sessions and waits until all have expired, which ends their listeners.
  void come_and_expire() const {
    std::vector<std::pair<HttpAgent, HttpAgent::Ticket>> crowd;
    for (int serial = 0; serial < CROWD; ++serial) {
      HttpAgent agent(port, alternating(serial));
      agent.connection().exchange(agent.call_request("poll_triggers", Json::object()));
      const auto listener = agent.connection().send(agent.request("GET"));
      crowd.emplace_back(std::move(agent), listener);
    }
    for (auto& [agent, listener] : crowd) {
      EXPECT_TRUE(agent.connection().receive(listener).complete);
      EXPECT_EQ(agent.connection().exchange(agent.request("GET")).status, 404);
    }
  }

  static constexpr int CROWD = 100;

  const ScratchDirectory config;
  McpServer server =
      McpServer::with_allowed_roots(Profile::load_or_create(config.path(), "p").value(), "", {})
          .value();
  Runtime runtime;
  std::uint16_t port = 0;
};

TEST_F(ExpiryTest, SessionsThatExpireLeaveNothing) {
  constexpr int CROWDS = MEMORY_IS_MEASURABLE ? 20 : 2;
  const std::size_t descriptors = descriptor_count(::getpid());
  const auto heap_after = [&](int crowds) {
    for (int count = 0; count < crowds; ++count) come_and_expire();
    EXPECT_TRUE(eventually([&] { return descriptor_count(::getpid()) <= descriptors; }));
    return ::mallinfo2().uordblks;
  };
  const std::size_t warm = heap_after(CROWDS / 2);
  const std::size_t later = heap_after(CROWDS);
  // A session that stayed in the table would take more than this.
  constexpr std::size_t BYTES_A_SESSION = 300;
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(later, warm + BYTES_A_SESSION * CROWDS * CROWD);
}

}  // namespace
}  // namespace corvenna
