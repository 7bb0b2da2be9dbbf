#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/http/event_stream.h"
#include "mcp/http/service.h"

namespace corvenna::mcp {

/// One request and its response, in either version of HTTP. It belongs to the strand of its
/// connection. Destroying it does not cancel the call that it started.
class Exchange {
 public:
  /// A part of the response.
  struct Part {
    const Response* head;  ///< Only in the first part.
    std::string body;
    bool is_last;
  };

  Exchange(HttpService& service, const RequestHead& head);

  /// Once the request has been refused, the rest of its body is dropped.
  void add_body(std::string_view bytes);
  std::size_t body_size() const { return body_.size(); }

  /// Whether respond() may start a tool call, as HttpService::may_call_tool() tells. Only before
  /// it.
  bool may_call_tool() const;

  /// Acts on the request, which is whole, for the connection of `strand` and `backlog`. `on_due`
  /// is called on `strand` if a part becomes due sooner than due() has said.
  void respond(const Strand& strand, Backlog& backlog, std::function<void()> on_due);

  /// True before respond() if the request has been refused.
  bool has_response() const { return response_.has_value(); }
  bool is_listener() const { return response_ && response_->kind == Response::Kind::Listener; }
  bool is_over() const { return is_over_; }

  /// From when on there is a part to take.
  Clock::time_point due() const;

  /// The next part, if one is due.
  std::optional<Part> take(Clock::time_point now);

 private:
  void refuse_as_too_large();

  HttpService& service_;
  std::optional<Admission> request_;
  std::string body_;
  std::optional<Response> response_;
  std::shared_ptr<EventStream> stream_;
  bool head_taken_ = false;
  bool is_over_ = false;
};

}  // namespace corvenna::mcp
