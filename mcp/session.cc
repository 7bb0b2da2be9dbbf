/*
 * Carries out the messages of one MCP session, from the handshake to its tool calls. receive()
 * makes one Reply for each payload and handles the messages in order. Most answers are added at
 * once, while a tool call takes a share of the Reply and adds its answer later, so delivery waits
 * for the last call. Failures inside serve() come back as values, and handle() turns them into
 * error answers with the request's id.
 */
#include "mcp/session.h"

#include <new>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/overloaded.h"
#include "base/text.h"
#include "mcp/answer.h"
#include "mcp/protocol_version.h"

namespace corvenna::mcp {
namespace {

std::unexpected<ErrorData> invalid_params(std::string_view reason) {
  return std::unexpected(
      ErrorData{ErrorCode::InvalidParams, fmt::format("Invalid params: {}", reason)});
}

/// The result of a method that always answers the same.
std::optional<std::string_view> fixed_result(std::string_view method) {
  // Each result is JSON text. Clients that ask for prompts or resources get an empty list instead
  // of an error.
  if (method == "ping") return "{}";
  if (method == "prompts/list") return R"({"prompts":[]})";
  if (method == "resources/list") return R"({"resources":[]})";
  if (method == "resources/templates/list") return R"({"resourceTemplates":[]})";
  return std::nullopt;
}

/// Newer clients try `server/discover` first, and fall back to `initialize` when it is not found.
bool may_precede_initialize(std::string_view method) {
  // serve() lets `server/discover` through only for it to end as MethodNotFound, which is the
  // answer such clients look for.
  return method == "ping" || method == "server/discover";
}

/// What `message` is called if the handshake fails on it; nothing if it cannot.
std::optional<std::string> describe_opening(const Message& message) {
  using Description = std::optional<std::string>;
  // The text completes the sentence in receive(): "expected an initialize request, but received
  // ...".
  return std::visit(Overloaded{
                        [](const Request& request) -> Description {
                          if (may_precede_initialize(request.method)) return std::nullopt;
                          // This text is used only if the session is still not initialized after
                          // the request, so the request itself must have been refused.
                          if (request.method == "initialize") return "one with invalid params";
                          return "the request " + quote_string(request.method);
                        },
                        [](const Notification& notification) -> Description {
                          return "the notification " + quote_string(notification.method);
                        },
                        [](const StrayResponse&) -> Description { return "a response"; },
                        [](const Malformed& malformed) -> Description {
                          return fmt::format("a malformed message ({})", malformed.error.message);
                        },
                    },
                    message);
}

}  // namespace

Session::Session(ServerHandler& handler, const Strand& neighbour)
    : handler_(handler), calls_(std::make_shared<RunningCalls>(handler, neighbour)) {}

Batches Session::batches() const {
  // Before the handshake there is no agreed version, so batches are refused then as well.
  return version_ == BATCHING_VERSION ? Batches::Taken : Batches::Refused;
}

std::expected<void, std::string> Session::receive(
    Payload payload, Deliver deliver, const std::shared_ptr<ReplyGate::Output>& replies) {
  // The description has to be made before the loop, which moves the messages' contents away. One
  // message is enough to look at, since batches() refuses batches until the handshake is done.
  const auto opening = is_initialized() ? std::nullopt : describe_opening(payload.messages.front());
  // If no tool call shares it, the reply is delivered as this method returns, with an empty text
  // if nothing was answered.
  const auto reply = std::make_shared<Reply>(payload.is_batch, std::move(deliver));
  for (Message& message : payload.messages) {
    std::visit(Overloaded{
                   [&](Request& request) { handle(std::move(request), reply, replies); },
                   [&](Notification& notification) { handle(std::move(notification)); },
                   [](StrayResponse&) {},
                   [&](Malformed& bad) { reply->add(error_answer(bad.id, bad.error)); },
               },
               message);
  }
  // A first `initialize` that succeeds has a description too, so the state is checked again. On
  // failure, an error already added to the reply is still delivered.
  if (opening && !is_initialized()) {
    return std::unexpected("expected an initialize request, but received " + *opening);
  }
  return {};
}

void Session::handle(Request request, const std::shared_ptr<Reply>& reply,
                     const std::shared_ptr<ReplyGate::Output>& replies) {
  std::expected<void, ErrorData> served;
  try {
    // The request goes by reference, and serve() leaves its id in place, since an error answer
    // needs it afterwards.
    served = serve(request, reply, replies);
  } catch (const std::bad_alloc& exception) {
    served = std::unexpected(internal_error(exception));
  }
  if (!served) reply->add(error_answer(request.id, served.error()));
}

void Session::handle(Notification notification) {
  // Other notifications are ignored, even the one by which a client confirms the handshake: the
  // session is open once `initialize` has been answered.
  if (notification.method != "notifications/cancelled") return;
  // Both ids are compared as compact JSON, so a requestId of 7 cancels the call 7 but not the call
  // "7". A missing or unusable id cancels nothing.
  if (const auto id = to_request_id(take_member(notification.params, "requestId"))) {
    calls_->cancel(*id);
  }
}

std::expected<void, ErrorData> Session::serve(Request& request, const std::shared_ptr<Reply>& reply,
                                              const std::shared_ptr<ReplyGate::Output>& replies) {
  // Missing params arrive as null and are let through; each method then checks the members it
  // needs.
  if (!request.params.is_null() && !request.params.is_object()) {
    return invalid_params("params must be an object");
  }
  // This stands before the check below, which would otherwise refuse the very request that opens
  // the session.
  if (request.method == "initialize") return initialize(request, *reply);
  if (!is_initialized() && !may_precede_initialize(request.method)) {
    return std::unexpected(invalid_request("the session is not initialized"));
  }
  if (request.method == "tools/call") return call_tool(request, reply, replies);

  if (request.method == "tools/list") {
    reply->add(list_tools_answer(request.id, handler_.list_tools()));
  } else if (const auto result = fixed_result(request.method)) {
    reply->add(result_answer(request.id, *result));
  } else {
    return std::unexpected(ErrorData{ErrorCode::MethodNotFound, std::move(request.method)});
  }
  return {};
}

std::expected<void, ErrorData> Session::initialize(Request& request, Reply& reply) {
  if (is_initialized())
    return std::unexpected(invalid_request("the session is already initialized"));
  const Json asked = take_member(request.params, "protocolVersion");
  if (!asked.is_string()) return invalid_params("protocolVersion must be a string");

  // A served version is agreed to as asked: "2025-06-18" gives the same back, while "2099-01-01"
  // gives "2025-11-25", and the client decides whether it can go on. The view does not point into
  // `asked`, so it can be kept.
  const auto version = known_version(asked.get_ref<const std::string&>()).value_or(LATEST_VERSION);
  reply.add(initialize_answer(request.id, version, handler_.get_info()));
  // The version is set last. If memory runs out while the answer is built, the session stays
  // unopened and the client can try again.
  version_ = version;
  return {};
}

std::expected<void, ErrorData> Session::call_tool(
    Request& request, std::shared_ptr<Reply> reply,
    const std::shared_ptr<ReplyGate::Output>& replies) {
  Json name = take_member(request.params, "name");
  if (!name.is_string()) return invalid_params("name must be a string");
  Json arguments = take_member(request.params, "arguments");
  // A tool without parameters may be called with no arguments, so the handler gets an empty object
  // instead of null.
  if (arguments.is_null()) arguments = Json::object();
  if (!arguments.is_object()) return invalid_params("arguments must be an object");

  // Success here means only that the call was started; its task adds the answer. The id is copied,
  // so that handle() still has it if starting fails for lack of memory.
  calls_->start(request.id, std::move(name.get_ref<std::string&>()), std::move(arguments),
                std::move(reply), replies);
  return {};
}

}  // namespace corvenna::mcp
