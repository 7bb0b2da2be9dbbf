#pragma once

#include <string_view>

namespace corvenna {

/// Writes "corvenna-mcp: {message}" and a newline to standard error. Any thread may call it, and it
/// never waits for standard error, which a host may well never read: what standard error does not
/// take at once waits in a small buffer for the next call. Lines that do not fit there are dropped,
/// and once the lines before them are out, one more line tells how many. A line of up to PIPE_BUF
/// bytes goes in one piece. A standard error that is closed or full is no failure.
void diagnostic(std::string_view message);

/// Writes what is still waiting, if standard error takes it now. For the end of the process.
void flush_diagnostics();

}  // namespace corvenna
