/*
 * Turns the text of an endpoint into a TLS flag, a host and a port, or into nothing. The text is
 * peeled from the outside: scheme, final slash, port; what is left must pass as a host.
 */
#include "sdk/src/transport/node_address.h"

#include <charconv>

#include <boost/url/ipv6_address.hpp>

namespace corvenna {
namespace {

bool remove_prefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool is_host(std::string_view host) {
  constexpr std::size_t MAX_NAME_LENGTH = 254;
  constexpr std::string_view NAME_CHARACTERS =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._";

  // The brackets come off for the check only; the parsed address keeps them.
  if (host.starts_with('[') && host.ends_with(']')) {
    return boost::urls::parse_ipv6_address(host.substr(1, host.size() - 2)).has_value();
  }
  // To gRPC, "unix:7000" is the name of a local socket.
  if (host == "unix" || host == "unix-abstract") return false;
  return !host.empty() && host.size() <= MAX_NAME_LENGTH &&
         host.find_first_not_of(NAME_CHARACTERS) == std::string_view::npos;
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
  std::uint16_t port = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // "80x" stops early, and "65536" and an empty port are errors, so none of them passes.
  if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
  return port;
}

}  // namespace

std::optional<NodeAddress> NodeAddress::parse(std::string_view text) {
  const bool tls = remove_prefix(text, "https://");
  if (!tls) remove_prefix(text, "http://");
  if (text.ends_with('/')) text.remove_suffix(1);

  std::optional<std::uint16_t> port = tls ? 443 : 80;
  // A final bracket means that the last colon is inside an IPv6 address: "[::1]" gets the default
  // port, while "[::1]:7000" is split before 7000.
  if (const auto colon = text.rfind(':'); colon != std::string_view::npos && !text.ends_with(']')) {
    port = parse_port(text.substr(colon + 1));
    text = text.substr(0, colon);
  }
  if (!port || !is_host(text)) return std::nullopt;
  return NodeAddress{tls, std::string(text), *port};
}

}  // namespace corvenna
