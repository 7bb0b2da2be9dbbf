#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvenna::mcp {

inline constexpr std::size_t MAX_HEAD_SIZE = 64 << 10;

/// What matters of a request's head, in either version of HTTP.
struct RequestHead {
  /// Notes the field if it is one of those below. Repeated ones are joined by commas.
  void add_field(std::string_view name, std::string_view value);

  bool accepts_event_stream() const;
  bool expects_continue() const;
  bool has_json_body() const;
  bool announces_more_than(std::size_t body_size) const;

  std::string method;
  std::optional<std::string> authority;  ///< That of the target.
  std::optional<std::string> host;
  std::optional<std::string> accept;
  std::optional<std::string> content_type;
  std::optional<std::string> content_length;
  std::optional<std::string> expect;
  std::optional<std::string> session_id;
  std::optional<std::string> protocol_version;
};

}  // namespace corvenna::mcp
