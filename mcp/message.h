#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mcp/handler.h"

namespace corvenna::mcp {

/// A request's id as compact JSON, which is how it is compared and echoed.
using RequestId = std::string;

struct Request {
  RequestId id;
  std::string method;
  Json params;  ///< Null if there are none.
};

struct Notification {
  std::string method;
  Json params;
};

/// A response, although this server never asks anything.
struct StrayResponse {};

/// What is no message at all, with the error that answers it.
struct Malformed {
  ErrorData error;
  RequestId id = "null";
};

using Message = std::variant<Request, Notification, StrayResponse, Malformed>;

/// What one line or one request body holds: a message, or a batch of at least one.
struct Payload {
  static Payload of(Message message);

  /// The message, if this is no batch and it is a `Kind`.
  template <class Kind>
  const Kind* single() const {
    return is_batch ? nullptr : std::get_if<Kind>(&messages.front());
  }

  bool is_initialize() const;
  bool needs_answer() const;

  /// Whether a tool is called, which is the one request whose answer may be long in coming.
  bool calls_tool() const;

  std::vector<Message> messages;
  bool is_batch = false;
};

enum class Batches { Refused, Taken };

/// Whatever is wrong with `text`, even that it does not fit in memory, gives a Malformed.
Payload parse_payload(std::string_view text, Batches batches);

ErrorData invalid_request(std::string_view reason);

/// The id that `value` is: a string, or an integer of at most 64 bits.
std::optional<RequestId> to_request_id(const Json& value);

/// Moves the member `key` out of `object`. Null if there is none, or if that is no object.
Json take_member(Json& object, std::string_view key);

}  // namespace corvenna::mcp
