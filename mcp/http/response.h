#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/beast/http/status.hpp>

namespace corvenna::mcp {

using HttpStatus = boost::beast::http::status;

/// A response in either version of HTTP, but for the fields that frame its body.
struct Response {
  enum class Kind {
    Whole,     ///< `body` is all there is.
    Answer,    ///< An event stream that ends with an answer.
    Listener,  ///< An event stream that lasts as long as its session.
  };

  /// The status in words, then `detail`, as plain text: "Not Found: Session not found".
  static Response refusal(HttpStatus status, std::string_view detail);

  static Response too_large();
  static Response event_stream(Kind kind);

  HttpStatus status = HttpStatus::ok;
  std::vector<std::pair<std::string_view, std::string>> fields;  ///< Names are in lower case.
  std::string body;
  Kind kind = Kind::Whole;
};

}  // namespace corvenna::mcp
