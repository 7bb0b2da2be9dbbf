/*
 * Starts a program with its standard streams redirected and lets a test talk to it without
 * hanging. The constructor prepares the descriptors and forks; afterwards input goes out through
 * write(), while read_line() and read_rest() share one buffer that fill_buffer() tops up. Waits on
 * pipes go through a poll with a deadline. wait() stores the exit status, so the process is reaped
 * once and kill() sends nothing to a pid that may since belong to another process.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <system_error>

#include "tests/support/async.h"

namespace corvenna {
namespace {

int checked(int result) {
  if (result < 0) throw std::system_error(errno, std::generic_category());
  return result;
}

std::pair<FileDescriptor, FileDescriptor> make_pipe() {
  std::array<int, 2> ends;
  checked(::pipe2(ends.data(), O_CLOEXEC));
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// poll() also returns when the other end hangs up, so a closed pipe ends the wait and the read or
// write that follows finds out.
void wait_until_ready(const FileDescriptor& pipe, short event) {
  pollfd watched{pipe.get(), event, 0};
  if (::poll(&watched, 1, std::chrono::milliseconds(TEST_TIMEOUT).count()) == 0) {
    abort_on_timeout("a pipe of a child process");
  }
}

// Names in `changes` are first left out of the inherited entries, then added if they have a value.
// With A=0, B=2 and C=3 inherited, setting A to 1 and B to nullopt gives C=3, A=1.
std::vector<std::string> changed_environment(const ChildProcess::Environment& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) entries.push_back(name + '=' + *value);
  }
  return entries;
}

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Environment& environment,
                           const Path& directory, Errors errors)
    : errors_in_pipe_(errors == Errors::ToPipe) {
  // Without this, writing to a program that has closed its input would kill the test instead of
  // failing with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  FileDescriptor its_input;
  FileDescriptor its_output;
  FileDescriptor its_errors;
  std::tie(its_input, input_) = make_pipe();
  std::tie(output_, its_output) = make_pipe();
  checked(::fcntl(input_.get(), F_SETFL, O_NONBLOCK));
  if (errors_in_pipe_) {
    std::tie(errors_, its_errors) = make_pipe();
    checked(::fcntl(errors_.get(), F_SETFL, O_NONBLOCK));
  } else {
    errors_ = FileDescriptor(checked(::memfd_create("stderr", MFD_CLOEXEC)));
    checked(::fcntl(errors_.get(), F_SETFL, O_APPEND));
  }
  // Built before the fork: in the child of a threaded process, allocating could block for good on
  // a lock that another thread held.
  const auto variables = changed_environment(environment);
  const auto argv = c_strings(command);
  const auto envp = c_strings(variables);

  pid_ = checked(::fork());
  if (pid_ != 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // An ignored signal stays ignored across exec, so the program is given the default back.
  std::signal(SIGPIPE, SIG_DFL);
  ::dup2(its_input.get(), STDIN_FILENO);
  ::dup2(its_output.get(), STDOUT_FILENO);
  ::dup2(errors_in_pipe_ ? its_errors.get() : errors_.get(), STDERR_FILENO);
  if (directory.empty() || ::chdir(directory.c_str()) == 0) {
    ::execvpe(argv[0], argv.data(), envp.data());
  }
  ::_exit(127);
}

ChildProcess::~ChildProcess() {
  kill(SIGKILL);
  wait();
}

bool ChildProcess::write(std::string_view text) {
  while (!text.empty()) {
    wait_until_ready(input_, POLLOUT);
    const ssize_t count = ::write(input_.get(), text.data(), text.size());
    if (count < 0 && errno != EAGAIN) return false;
    if (count > 0) text.remove_prefix(count);
  }
  return true;
}

std::optional<std::string> ChildProcess::read_line() {
  std::size_t searched = 0;
  while (unread_.find('\n', searched) == std::string::npos) {
    // Only new bytes are searched next time. If "ab" is followed by "c\nd", the search resumes at
    // 2, finds the newline at 3, returns "abc" and keeps "d". At the end of output an unfinished
    // line stays in the buffer for read_rest().
    searched = unread_.size();
    if (!fill_buffer()) return std::nullopt;
  }
  std::string line = unread_.substr(0, unread_.find('\n', searched));
  unread_.erase(0, line.size() + 1);
  return line;
}

std::string ChildProcess::read_rest() {
  while (fill_buffer()) {
  }
  return std::exchange(unread_, {});
}

std::string ChildProcess::errors() const {
  if (errors_in_pipe_) {
    std::array<char, 65536> buffer;
    ssize_t count = 0;
    while ((count = ::read(errors_.get(), buffer.data(), buffer.size())) > 0) {
      piped_errors_.append(buffer.data(), count);
    }
    if (count < 0 && errno != EAGAIN) throw std::system_error(errno, std::generic_category());
    return piped_errors_;
  }
  std::string text(errors_.metadata()->st_size, '\0');
  errors_.read_exact_at(text, 0).value();
  return text;
}

void ChildProcess::kill(int signal) const {
  if (!status_) ::kill(pid_, signal);
}

int ChildProcess::wait() {
  if (status_) return *status_;
  int status = 0;
  if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
    abort_on_timeout("a child process to end");
  }
  // Exit code 3 gives 3; death by SIGKILL, which is signal 9, gives 137.
  return status_.emplace(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

bool ChildProcess::fill_buffer() {
  wait_until_ready(output_, POLLIN);
  std::array<char, 65536> buffer;
  const std::size_t count = output_.read_some(buffer).value();
  unread_.append(buffer.data(), count);
  return count > 0;
}

}  // namespace corvenna
