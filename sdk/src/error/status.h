#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace corvenna {

/// The status codes of gRPC, with their standard numbers.
enum class StatusCode {
  Ok,
  Cancelled,
  Unknown,
  InvalidArgument,
  DeadlineExceeded,
  NotFound,
  AlreadyExists,
  PermissionDenied,
  ResourceExhausted,
  FailedPrecondition,
  Aborted,
  OutOfRange,
  Unimplemented,
  Internal,
  Unavailable,
  DataLoss,
  Unauthenticated,
};

/// How one remote call failed.
struct Status {
  StatusCode code = StatusCode::Unknown;
  std::string message;
  Bytes details;  ///< The trailer grpc-status-details-bin, where a node puts its RoutingError.
  std::vector<std::pair<std::string, Bytes>> metadata;
};

template <class T>
using StatusResult = std::expected<T, Status>;

/// "status: {code}, message: {message}, details: {details}, metadata: {metadata}"
std::string to_string(const Status& status);

}  // namespace corvenna
