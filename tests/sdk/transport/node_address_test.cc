/*
 * Pins which texts count as a node address and how they split into an https flag, a host and a
 * port. Anything else must give nullopt instead of reaching gRPC, which would read some of these
 * texts as a choice of resolver.
 */
#include "sdk/src/transport/node_address.h"

#include <gtest/gtest.h>

namespace corvenna {
namespace {

TEST(NodeAddressTest, TakesAHostAndAPort) {
  // A missing port becomes 80, or 443 after https. The brackets stay part of an IPv6 host, and a
  // single closing slash is dropped.
  const std::pair<std::string_view, NodeAddress> cases[] = {
      {"node-1.example:7000", {false, "node-1.example", 7000}},
      {"http://node_1:65535/", {false, "node_1", 65535}},
      {"node1", {false, "node1", 80}},
      {"https://node1", {true, "node1", 443}},
      {"https://10.0.0.1:1", {true, "10.0.0.1", 1}},
      {"[::1]", {false, "[::1]", 80}},
      {"http://[2001:db8::1]:7000", {false, "[2001:db8::1]", 7000}},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(NodeAddress::parse(text), address) << text;
}

TEST(NodeAddressTest, RefusesEverythingElse) {
  using namespace std::string_literals;
  const std::vector<std::string> other_resolvers = {
      "unix:/run/a.sock", "unix:///run/a.sock", "unix:7000",      "http://unix:7000",
      "unix-abstract:1",  "dns:///a:1",         "dns://evil/a:1", "ipv4:1.2.3.4:1,5.6.7.8:2",
      "ipv6:[::1]:1",     "xds:///a",           "HTTP://a:1",     "http://https://a"};
  // The suffix s keeps the zero byte and what follows it; a plain literal would end there and test
  // only "a". An IPv6 address needs its brackets, as its colons would be mistaken for the one
  // before the port.
  const std::vector<std::string> bad_hosts = {"",
                                              "http://",
                                              ":1",
                                              "a b:1",
                                              "a\0b:1"s,
                                              "a%2Fb:1",
                                              "é:1",
                                              "::1",
                                              "[::1",
                                              "[]:1",
                                              "[a]:1",
                                              "[::1\0]"s,
                                              std::string(300, 'a')};
  // 65536 is one more than the largest port. A port is digits only, without a sign or a newline.
  const std::vector<std::string> bad_tails = {"a:",    "a:65536", "a:-1",     "a:+1",  "a:1\n",
                                              "a:1/b", "a:1?b",   "user@a:1", "a:1#b", "a:1,b:2"};
  for (const auto& texts : {other_resolvers, bad_hosts, bad_tails}) {
    for (const auto& text : texts) EXPECT_EQ(NodeAddress::parse(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace corvenna
