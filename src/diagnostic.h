#pragma once

#include <string_view>

namespace corvenna {

/// Writes "corvenna-mcp: {message}" and a newline to standard error, in one piece. Any thread may
/// call it, and a standard error that is closed or full is no failure.
void diagnostic(std::string_view message);

}  // namespace corvenna
