#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvenna {

/// Where a node listens.
struct NodeAddress {
  /// Takes "host" or "host:port", perhaps after "http://" or "https://" and before a "/". Nothing
  /// else passes: addresses come from nodes, which must not point us at anything but a TCP port.
  static std::optional<NodeAddress> parse(std::string_view text);

  auto operator<=>(const NodeAddress&) const = default;

  bool tls = false;
  std::string host;  ///< A name, an IPv4 address, or an IPv6 address in brackets.
  std::uint16_t port = 0;
};

}  // namespace corvenna
