#pragma once

#include <string>
#include <string_view>

namespace corvenna {

/// "{prefix}-{process id}-{n}", where n counts the ids drawn in this process, from 0. Any thread
/// may call it.
std::string operation_id(std::string_view prefix);

}  // namespace corvenna
