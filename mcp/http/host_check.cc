#include "mcp/http/host_check.h"

#include <algorithm>
#include <string_view>

#include <boost/beast/core/string.hpp>
#include <boost/url/authority_view.hpp>

namespace corvenna::mcp {
namespace {

bool is_visible(char symbol) { return symbol == '\t' || (symbol >= ' ' && symbol <= '~'); }

bool is_local(std::string_view host) {
  return boost::beast::iequals(host, "localhost") || host == "127.0.0.1" || host == "[::1]";
}

std::unexpected<Response> bad_request(std::string_view detail) {
  return std::unexpected(Response::refusal(HttpStatus::bad_request, detail));
}

}  // namespace

std::expected<void, Response> check_host(const RequestHead& head) {
  const auto& value = head.host ? head.host : head.authority;
  if (!value) return bad_request("missing Host header");
  if (!std::ranges::all_of(*value, is_visible)) return bad_request("Invalid Host header encoding");

  const auto authority = boost::urls::parse_authority(*value);
  if (value->empty() || !authority) return bad_request("Invalid Host header");
  const auto host = authority->encoded_host();
  if (is_local({host.data(), host.size()})) return {};
  return std::unexpected(Response::refusal(HttpStatus::forbidden, "Host header is not allowed"));
}

}  // namespace corvenna::mcp
