#pragma once

#include <functional>

namespace corvenna {

/// Runs `body` on a thread on which the kernel fails the system call `number` (a SYS_ constant)
/// with the errno value `error`. Threads and processes that `body` starts inherit the failure.
void with_failing_syscall(int number, int error, const std::function<void()>& body);

}  // namespace corvenna
