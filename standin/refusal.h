#pragma once

#include <expected>
#include <string>
#include <utility>

#include "sdk/src/error/status.h"

namespace corvenna::standin {

/// A status, ready to be returned.
inline std::unexpected<Status> refusal(StatusCode code, std::string message) {
  return std::unexpected(Status{code, std::move(message)});
}

}  // namespace corvenna::standin
