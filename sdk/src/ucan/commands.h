#pragma once

#include <optional>
#include <string_view>

namespace corvenna::ucan {

/// The command that a call of `method` ("AddEpisode", without its service) invokes. Nothing for a
/// method that is unknown or carries no invocation.
std::optional<std::string_view> command_for_rpc(std::string_view method);

}  // namespace corvenna::ucan
