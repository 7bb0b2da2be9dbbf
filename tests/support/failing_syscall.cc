/*
 * Installs a seccomp filter on a new thread and runs the body there, because a filter can't be
 * removed again. The thread is joined on return, so the body may use the caller's locals.
 */
#include "tests/support/failing_syscall.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <array>
#include <cstddef>
#include <thread>

#include <gtest/gtest.h>

namespace corvenna {

void with_failing_syscall(int number, int error, const std::function<void()>& body) {
  const std::jthread thread([&] {
    // If the number matches, the next statement returns the error; otherwise the jump skips one
    // statement and allows the call.
    std::array<sock_filter, 4> filter = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog program{filter.size(), filter.data()};
    ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
    body();
  });
}

}  // namespace corvenna
