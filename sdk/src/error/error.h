#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "base/io_error.h"
#include "sdk/src/error/status.h"

namespace corvenna {

/// Why the transport could not complete a call.
struct TransportError {
  /// The call ended with a status that is not retried.
  using Status = corvenna::Status;
  struct RetriesExhausted {
    std::uint64_t attempts;
    Status last;
  };
  /// No channel can be built for `address`, which stands as it was given.
  struct Connect {
    std::string address;
  };
  /// There is neither a leader nor a seed endpoint.
  struct NoTarget {};

  std::variant<Status, RetriesExhausted, Connect, NoTarget> cause;
};

template <class T>
using TransportResult = std::expected<T, TransportError>;

std::string to_string(const TransportError& error);

/// Why a call of the client failed.
class SdkError {
 public:
  enum class Kind {
    Transport,       ///< No node gave a final answer.
    Denied,          ///< The node refused the caller's authority.
    InvalidRequest,  ///< The node rejected the request.
    Server,          ///< Any other status.
    Local,           ///< A failure on this side, before or around the call.
  };
  using enum Kind;

  /// Denied, InvalidRequest or Server, by the code of `status`.
  static SdkError from_status(Status status);
  static SdkError local(std::string message);

  /// A status that was not retried goes by its code; everything else is Transport.
  SdkError(TransportError error);
  SdkError(const IoError& error);

  Kind kind() const;

  /// The status of a Denied, InvalidRequest or Server error; null for the other kinds.
  const Status* status() const { return std::get_if<Status>(&cause_); }

  friend std::string to_string(const SdkError& error);

 private:
  using Cause = std::variant<TransportError, Status, std::string>;

  explicit SdkError(std::in_place_t, Cause cause) : cause_(std::move(cause)) {}

  Cause cause_;
};

template <class T>
using SdkResult = std::expected<T, SdkError>;

}  // namespace corvenna
