/*
 * Decides how an HTTP request is answered, in two steps: admit() judges the head before the body
 * is held, and respond() acts on the whole request. A POST is parsed and handed to its session, a
 * GET adds its stream to the session as a listener, and a DELETE closes the session. A new session
 * enters the table only once its handshake has succeeded, so an id is never given out for one that
 * failed.
 */
#include "mcp/http/service.h"

#include <utility>

#include "base/result.h"
#include "mcp/answer.h"
#include "mcp/http/host_check.h"
#include "mcp/protocol_version.h"

namespace corvenna::mcp {
namespace {

using Method = Admission::Method;

std::expected<Method, Response> read_method(std::string_view name) {
  // HTTP methods are case-sensitive, so "post" is refused.
  if (name == "POST") return Method::Post;
  if (name == "GET") return Method::Get;
  if (name == "DELETE") return Method::Delete;
  Response refusal = Response::refusal(HttpStatus::method_not_allowed, "Use GET, POST or DELETE");
  // HTTP requires this field on a 405.
  refusal.fields.emplace_back("allow", "GET, POST, DELETE");
  return std::unexpected(std::move(refusal));
}

Response bad_request(std::string_view detail) {
  return Response::refusal(HttpStatus::bad_request, detail);
}

Response not_acceptable() {
  return Response::refusal(HttpStatus::not_acceptable, "Client must accept text/event-stream");
}

Response session_not_found() {
  return Response::refusal(HttpStatus::not_found, "Session not found");
}

Response session_required() { return bad_request("Mcp-Session-Id header is required"); }

Response refuse_malformed(const Malformed& message) {
  return {.status = HttpStatus::bad_request,
          .fields = {{"content-type", "application/json"}},
          .body = error_answer(message.id, message.error)};
}

}  // namespace

HttpService::HttpService(ServerHandler& handler, const Strand& neighbour,
                         const HttpSettings& settings)
    : handler_(handler),
      neighbour_(neighbour),
      settings_(settings),
      sessions_(std::make_shared<SessionTable>(neighbour, settings.session_idle)) {}

std::expected<Admission, Response> HttpService::admit(const RequestHead& head) const {
  // The host comes first, so a request refused for it does not learn whether its session exists.
  RETURN_IF_ERROR(check_host(head));
  ASSIGN_OR_RETURN(const Method method, read_method(head.method));
  if (method == Method::Post && !head.has_json_body()) {
    return std::unexpected(Response::refusal(HttpStatus::unsupported_media_type,
                                             "Content-Type must be application/json"));
  }
  // This comes before every cause of a 400, since only a 404 makes a client start again.
  if (head.session_id && !sessions_->find(*head.session_id)) {
    return std::unexpected(session_not_found());
  }
  if (head.protocol_version && !known_version(*head.protocol_version)) {
    return std::unexpected(bad_request("Unsupported MCP-Protocol-Version"));
  }
  if (head.announces_more_than(settings_.max_body_size)) {
    return std::unexpected(Response::too_large());
  }
  // A client that does not accept event streams is not refused yet: whether it needs one depends
  // on the method and, for a POST, on the body. A DELETE or a lone notification does without.
  return Admission{method, head.session_id, head.accepts_event_stream()};
}

bool HttpService::may_call_tool(const Admission& request, std::string_view body) {
  // A batch that its session would refuse is taken to call a tool; no harm comes of that.
  return request.method == Method::Post && parse_payload(body, Batches::Taken).calls_tool();
}

Response HttpService::respond(const Admission& request, std::string_view body,
                              const EventStream::Handle& stream,
                              const std::shared_ptr<ReplyGate::Output>& replies) {
  // The session is looked up again, as it may have been closed since admit(). The shared_ptr keeps
  // it alive through this request even if another thread closes it meanwhile.
  auto session = request.session_id ? sessions_->find(*request.session_id) : nullptr;
  if (request.session_id && !session) return session_not_found();
  if (request.method == Method::Post) {
    return post(request, std::move(session), body, stream, replies);
  }
  if (request.method == Method::Get && !request.accepts_event_stream) return not_acceptable();
  if (!session) return session_required();

  if (request.method == Method::Delete) {
    sessions_->close(*request.session_id);
    return {};
  }
  session->add_listener(stream);
  return Response::event_stream(Response::Kind::Listener);
}

Response HttpService::post(const Admission& request, std::shared_ptr<HttpSession> session,
                           std::string_view body, const EventStream::Handle& stream,
                           const std::shared_ptr<ReplyGate::Output>& replies) {
  // Without a session no batch is taken, so `initialize` has to come as a single message.
  Payload payload = parse_payload(body, session ? session->batches() : Batches::Refused);
  // Only a lone malformed message makes the whole request a 400. One inside a batch is left to the
  // session, which answers it beside the others.
  if (const auto* malformed = payload.single<Malformed>()) return refuse_malformed(*malformed);
  const bool needs_answer = payload.needs_answer();
  // This must come before the session acts on the payload, or a tool could run for a client that
  // cannot take its answer.
  if (needs_answer && !request.accepts_event_stream) return not_acceptable();

  if (payload.is_initialize()) {
    if (session) return bad_request("The session is already initialized");
    return initialize(std::move(payload), stream, replies);
  }
  if (!session) return session_required();
  session->receive(std::move(payload), stream, replies);
  // Only notifications and stray responses get here, so there is nothing to stream.
  if (!needs_answer) return {.status = HttpStatus::accepted};
  return Response::event_stream(Response::Kind::Answer);
}

Response HttpService::initialize(Payload payload, const EventStream::Handle& stream,
                                 const std::shared_ptr<ReplyGate::Output>& replies) {
  Response response = Response::event_stream(Response::Kind::Answer);
  auto session = std::make_shared<HttpSession>(handler_, neighbour_);
  // When the handshake fails, the response goes out without a session id, and the session is
  // dropped without ever being in the table.
  if (!session->receive(std::move(payload), stream, replies)) return response;

  auto id = sessions_->add(std::move(session));
  // An id can fail to be made, as it needs random bytes. The client then gets a 500 and no session
  // is kept.
  if (!id) return Response::refusal(HttpStatus::internal_server_error, id.error().message);
  response.fields.emplace_back("mcp-session-id", *std::move(id));
  return response;
}

}  // namespace corvenna::mcp
