/*
 * Keeps the request fields that matter and answers questions about them. add_field() finds the
 * member for a name in a table, ignoring case, and the other methods read what it stored, where an
 * absent field differs from an empty one.
 */
#include "mcp/http/request_head.h"

#include <charconv>
#include <ranges>
#include <utility>

#include <boost/beast/core/string.hpp>

#include "base/text.h"

namespace corvenna::mcp {
namespace {

using boost::beast::iequals;

constexpr std::pair<std::string_view, std::optional<std::string> RequestHead::*> FIELDS[] = {
    {"host", &RequestHead::host},
    {"accept", &RequestHead::accept},
    {"content-type", &RequestHead::content_type},
    {"content-length", &RequestHead::content_length},
    {"expect", &RequestHead::expect},
    {"mcp-session-id", &RequestHead::session_id},
    {"mcp-protocol-version", &RequestHead::protocol_version},
};

std::string_view without_parameters(std::string_view media_type) {
  return trim_whitespace(media_type.substr(0, media_type.find(';')));
}

}  // namespace

void RequestHead::add_field(std::string_view name, std::string_view value) {
  for (const auto& [known, member] : FIELDS) {
    if (!iequals(name, known)) continue;
    // "a" followed by "b" becomes "a, b". An empty first value still marks the field as present.
    auto& field = this->*member;
    (field ? field->append(", ") : field.emplace()).append(value);
  }
}

bool RequestHead::accepts_event_stream() const {
  // Without the field, the client accepts any type.
  if (!accept) return true;
  for (const auto item : std::views::split(*accept, ',')) {
    const std::string_view range = without_parameters({item.begin(), item.end()});
    if (iequals(range, "text/event-stream") || iequals(range, "text/*") || range == "*/*") {
      return true;
    }
  }
  return false;
}

bool RequestHead::expects_continue() const { return expect && iequals(*expect, "100-continue"); }

bool RequestHead::has_json_body() const {
  return content_type && iequals(without_parameters(*content_type), "application/json");
}

bool RequestHead::announces_more_than(std::size_t body_size) const {
  if (!content_length) return false;
  const std::string_view digits = *content_length;
  std::size_t length = 0;
  const auto parsed = std::from_chars(digits.begin(), digits.end(), length);
  // A number too large leaves `length` at 0, so only the error code reveals it. Text that does not
  // start with a digit also leaves 0, and announces nothing.
  return parsed.ec == std::errc::result_out_of_range || length > body_size;
}

}  // namespace corvenna::mcp
