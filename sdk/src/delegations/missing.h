#pragma once

#include <string_view>

#include "sdk/src/error/status.h"

namespace corvenna::delegations {

/// How a node begins the message by which it asks for the delegations that a call cites.
inline constexpr std::string_view MISSING_DELEGATIONS = "MissingDelegations";

inline bool is_missing_delegations(const Status& status) {
  return status.code == StatusCode::FailedPrecondition &&
         status.message.starts_with(MISSING_DELEGATIONS);
}

}  // namespace corvenna::delegations
