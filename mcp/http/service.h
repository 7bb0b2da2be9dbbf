#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/handler.h"
#include "mcp/http/event_stream.h"
#include "mcp/http/request_head.h"
#include "mcp/http/response.h"
#include "mcp/http/session_table.h"
#include "mcp/http/settings.h"

namespace corvenna::mcp {

/// What is left to know of a request's head once it has been found in order.
struct Admission {
  enum class Method { Get, Post, Delete };

  Method method;
  std::optional<std::string> session_id;
  bool accepts_event_stream;
};

/// The rules of MCP's streamable HTTP, above both versions of HTTP and without I/O. One service
/// serves every connection, from any thread at once.
class HttpService {
 public:
  /// Its tasks run on the runtime of `neighbour`, which `handler` must outlive.
  HttpService(ServerHandler& handler, const Strand& neighbour, const HttpSettings& settings);

  const HttpSettings& settings() const { return settings_; }

  /// Refuses what can be refused by its head alone, so that such a body is never held.
  std::expected<Admission, Response> admit(const RequestHead& head) const;

  /// Whether acting on a whole request may start a tool call, whose answer can be large and long in
  /// coming. Every other answer is there as soon as the request has been acted on.
  static bool may_call_tool(const Admission& request, std::string_view body);

  /// Acts on a whole request. If the response is an event stream, `stream` is its body. `replies`
  /// belongs to the connection, as Session::receive() takes it.
  Response respond(const Admission& request, std::string_view body,
                   const EventStream::Handle& stream,
                   const std::shared_ptr<ReplyGate::Output>& replies);

 private:
  Response post(const Admission& request, std::shared_ptr<HttpSession> session,
                std::string_view body, const EventStream::Handle& stream,
                const std::shared_ptr<ReplyGate::Output>& replies);
  Response initialize(Payload payload, const EventStream::Handle& stream,
                      const std::shared_ptr<ReplyGate::Output>& replies);

  ServerHandler& handler_;
  Strand neighbour_;
  HttpSettings settings_;
  std::shared_ptr<SessionTable> sessions_;
};

}  // namespace corvenna::mcp
