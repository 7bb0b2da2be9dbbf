/*
 * Turns the text of one line or request body into a Payload of typed messages. parse_payload()
 * reads the JSON and passes it to read_batch() or read_message(). What is wrong becomes a
 * Malformed in the place of the message, so callers get at least one message and need no separate
 * path for errors.
 */
#include "mcp/message.h"

#include <algorithm>
#include <new>
#include <utility>

#include <fmt/format.h>

#include "mcp/limits.h"

namespace corvenna::mcp {
namespace {

Malformed malformed(std::string_view reason, std::optional<RequestId> id = std::nullopt) {
  // An id is held as JSON text, so "null" here is the JSON null that answers a message without a
  // usable id.
  return {invalid_request(reason), std::move(id).value_or("null")};
}

Message read_message(Json value) {
  if (!value.is_object()) return malformed("a message must be an object");
  if (!value.contains("method") && (value.contains("result") || value.contains("error"))) {
    return StrayResponse{};
  }

  // take_member() gives null both for a missing id and for a null one. Without this flag, a
  // request with a null id would pass for a notification.
  const bool has_id = value.contains("id");
  std::optional<RequestId> id = to_request_id(take_member(value, "id"));
  if (has_id && !id) return malformed("id must be a string or an integer");
  // From here on the id is known to be good, so errors carry it and the client can match them to
  // its request.
  if (take_member(value, "jsonrpc") != "2.0") return malformed("jsonrpc must be \"2.0\"", id);
  Json method = take_member(value, "method");
  if (!method.is_string()) return malformed("method must be a string", id);

  auto& name = method.get_ref<std::string&>();
  if (!id) return Notification{std::move(name), take_member(value, "params")};
  return Request{*std::move(id), std::move(name), take_member(value, "params")};
}

Payload read_batch(Json::array_t values, Batches batches) {
  if (batches == Batches::Refused) {
    return Payload::of(malformed("this session takes no batches"));
  }
  // The limit is inclusive: 4096 messages are taken, while 4097 are refused as a whole, with one
  // error.
  if (values.empty() || values.size() > MAX_BATCH_LENGTH) {
    return Payload::of(malformed(fmt::format("a batch holds 1 to {} messages", MAX_BATCH_LENGTH)));
  }
  Payload batch{.is_batch = true};
  // A bad element spoils only itself: a valid request followed by the number 1 gives a Request and
  // a Malformed.
  for (Json& value : values) batch.messages.push_back(read_message(std::move(value)));
  return batch;
}

}  // namespace

Payload Payload::of(Message message) {
  Payload payload;
  payload.messages.push_back(std::move(message));
  return payload;
}

bool Payload::is_initialize() const {
  const auto* request = single<Request>();
  return request != nullptr && request->method == "initialize";
}

bool Payload::needs_answer() const {
  return std::ranges::any_of(messages, [](const Message& message) {
    // A Malformed counts too, since it is answered with its error.
    return std::holds_alternative<Request>(message) || std::holds_alternative<Malformed>(message);
  });
}

bool Payload::calls_tool() const {
  return std::ranges::any_of(messages, [](const Message& message) {
    const auto* request = std::get_if<Request>(&message);
    return request != nullptr && request->method == "tools/call";
  });
}

Payload parse_payload(std::string_view text, Batches batches) try {
  auto value = parse_json(text);
  if (!value) {
    return Payload::of(Malformed{{ErrorCode::ParseError, "Parse error: " + value.error()}});
  }
  if (value->is_array()) return read_batch(std::move(value->get_ref<Json::array_t&>()), batches);
  return Payload::of(read_message(*std::move(value)));
} catch (const std::bad_alloc&) {
  return Payload::of(malformed("the message does not fit in memory"));
}

ErrorData invalid_request(std::string_view reason) {
  return {ErrorCode::InvalidRequest, fmt::format("Invalid request: {}", reason)};
}

std::optional<RequestId> to_request_id(const Json& value) {
  if (!value.is_string() && !value.is_number_integer()) return std::nullopt;
  // The quotes of a string stay, so the id "1" and the id 1 remain different.
  return to_compact_json(value);
}

Json take_member(Json& object, std::string_view key) {
  const auto member = object.find(key);
  if (member == object.end()) return nullptr;
  // The key stays behind with a null value, so a member can be taken only once.
  return std::move(*member);
}

}  // namespace corvenna::mcp
