/*
 * Sorts failures into the kinds that callers act on and words them for people. A cause is a node's
 * status, a transport failure or a local message; kind() derives the class from it, and
 * to_string() chooses its prefix by that kind.
 */
#include "sdk/src/error/error.h"

#include <utility>

#include <fmt/format.h>

#include "base/overloaded.h"

namespace corvenna {

std::string to_string(const TransportError& error) {
  return std::visit(
      Overloaded{
          [](const Status& status) { return "server error: " + to_string(status); },
          [](const TransportError::RetriesExhausted& exhausted) {
            // Shows the last failure behind the count, so the reason for giving up is not lost.
            return fmt::format("retries exhausted after {} attempts: {}", exhausted.attempts,
                               to_string(exhausted.last));
          },
          [](const TransportError::Connect& connect) {
            return "cannot connect to " + connect.address;
          },
          [](TransportError::NoTarget) { return std::string("no known target address"); },
      },
      error.cause);
}

SdkError SdkError::from_status(Status status) { return SdkError(std::in_place, std::move(status)); }

SdkError SdkError::local(std::string message) {
  return SdkError(std::in_place, std::move(message));
}

SdkError::SdkError(TransportError error) {
  // A status is lifted out of the transport error, so a node's refusal is classed by its code and
  // not as Transport. A PermissionDenied thus becomes Denied, while RetriesExhausted stays
  // Transport whatever failed last.
  if (auto* status = std::get_if<Status>(&error.cause)) {
    cause_ = std::move(*status);
  } else {
    cause_ = std::move(error);
  }
}

// Stored as plain text, so an I/O error has the kind Local.
SdkError::SdkError(const IoError& error) : cause_("I/O error: " + error.message) {}

SdkError::Kind SdkError::kind() const {
  if (std::holds_alternative<TransportError>(cause_)) return Transport;
  // Must come before the switch, which dereferences the status.
  if (status() == nullptr) return Local;
  switch (status()->code) {
    case StatusCode::PermissionDenied:
    case StatusCode::Unauthenticated:
      return Denied;
    case StatusCode::InvalidArgument:
    case StatusCode::FailedPrecondition:
      return InvalidRequest;
    default:
      return Server;
  }
}

std::string to_string(const SdkError& error) {
  switch (error.kind()) {
    case SdkError::Transport:
      // The kind has already settled which alternative cause_ holds, so std::get cannot throw
      // here.
      return "transport error: " + to_string(std::get<TransportError>(error.cause_));
    case SdkError::Denied:
      return "denied: " + to_string(*error.status());
    case SdkError::InvalidRequest:
      return "invalid request: " + to_string(*error.status());
    case SdkError::Server:
      return "server error: " + to_string(*error.status());
    case SdkError::Local:
      return std::get<std::string>(error.cause_);
  }
  // Each kind returns above. A new one needs its own case, as reaching this point is undefined
  // behaviour.
  std::unreachable();
}

}  // namespace corvenna
