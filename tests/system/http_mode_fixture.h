#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <fmt/format.h>

#include "tests/support/loopback_port.h"
#include "tests/system/http_agent.h"
#include "tests/system/system_fixture.h"

namespace corvenna {

/// The real server over HTTP, in front of a node that echoes goals.
class HttpModeFixture : public SystemFixture {
 protected:
  void SetUp() override { serve_http(node.address()); }

  /// Restarts the server over HTTP, in front of the node at `endpoint`.
  void serve_http(const std::string& endpoint) {
    launch({"--endpoint", endpoint, "--http", fmt::format("127.0.0.1:{}", port.number())});
    // The announcement comes before the socket is bound.
    ASSERT_TRUE(eventually([&] { return is_listening(); }));
  }

  HttpAgent connect(HttpVersion version) const { return {port.number(), version}; }

  static void expect_service(HttpAgent& agent) {
    EXPECT_EQ(title_in(agent.call("goals_upsert", goal_titled("served"))), "served");
  }

  const LoopbackPort port;

 private:
  bool is_listening() const {
    asio::io_context context;
    boost::system::error_code error;
    asio::ip::tcp::socket(context).connect({asio::ip::address_v4::loopback(), port.number()},
                                           error);
    return !error;
  }
};

}  // namespace corvenna
