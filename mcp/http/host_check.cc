/*
 * Decides from the Host header, or the authority of the target if there is none, whether a request
 * names this machine. A value that is missing or malformed gets a bad_request, a well-formed name
 * that is not loopback a forbidden.
 */
#include "mcp/http/host_check.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <boost/beast/core/string.hpp>

namespace corvenna::mcp {
namespace {

bool is_visible(char symbol) { return symbol == '\t' || (symbol >= ' ' && symbol <= '~'); }

/// The host of `[userinfo@]host[:port]`, without brackets. Boost.URL 1.81 would refuse a name that
/// begins like an IPv4 address, which is just what an attacker's name may do.
std::optional<std::string_view> host_of(std::string_view authority) {
  constexpr auto NONE = std::string_view::npos;
  if (authority.find_first_of(" \t\"#/<>?\\^`{|}") != NONE) return std::nullopt;
  if (const std::size_t at = authority.rfind('@'); at != NONE) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  if (const std::size_t colon = host.find_last_not_of("0123456789");
      colon != NONE && host[colon] == ':') {
    host = host.substr(0, colon);
  }
  const bool is_bracketed = host.starts_with('[') && host.ends_with(']');
  if (is_bracketed) host = host.substr(1, host.size() - 2);
  // Colons are allowed only within brackets. A bare `::1` has lost its last digit as a port, and
  // the colon that is left gets it refused here.
  if (host.empty() || host.find_first_of(is_bracketed ? "[]" : "[]:") != NONE) return std::nullopt;
  return host;
}

bool is_local(std::string_view host) {
  return boost::beast::iequals(host, "localhost") || host == "127.0.0.1" || host == "::1";
}

std::unexpected<Response> bad_request(std::string_view detail) {
  return std::unexpected(Response::refusal(HttpStatus::bad_request, detail));
}

}  // namespace

std::expected<void, Response> check_host(const RequestHead& head) {
  const auto& value = head.host ? head.host : head.authority;
  if (!value) return bad_request("missing Host header");
  if (!std::ranges::all_of(*value, is_visible)) return bad_request("Invalid Host header encoding");

  const auto host = host_of(*value);
  if (!host) return bad_request("Invalid Host header");
  if (is_local(*host)) return {};
  return std::unexpected(Response::refusal(HttpStatus::forbidden, "Host header is not allowed"));
}

}  // namespace corvenna::mcp
