/*
 * Runs a child program over two pipes and measures it from outside. The constructor spawns it,
 * write() feeds its input, and read_line() blocks until a whole line is there, keeping what
 * arrived beyond it for the next call. The CPU and memory figures come from the kernel by pid.
 */
#include "bench/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>

#include "bench/check.h"

namespace corvenna::bench {
namespace {

std::pair<FileDescriptor, FileDescriptor> make_pipe() {
  std::array<int, 2> ends;
  // Close-on-exec keeps the parent's ends out of the child, which would otherwise hold its own
  // input open and never see it end. The copies made by dup2 do not inherit the flag.
  checked(::pipe2(ends.data(), O_CLOEXEC), "pipe2");
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

}  // namespace

Process::Process(const Command& command) {
  FileDescriptor its_input;
  FileDescriptor its_output;
  std::tie(its_input, input_) = make_pipe();
  std::tie(output_, its_output) = make_pipe();

  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, its_input.get(), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, its_output.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // The destructor does not run when a constructor throws, so kill() never gets a pid of 0, which
  // would signal the whole process group.
  if (error != 0) throw std::system_error(error, std::generic_category(), command[0]);
}

Process::~Process() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void Process::write(std::string_view text) const { must(input_.write_all(text)); }

std::string_view Process::read_line() {
  while (!has_line()) {
    const std::size_t kept = unread_.size();
    // The start of an unfinished line moves to the front to make room for the rest; a line and its
    // newline must fit in the 65536 bytes.
    std::memmove(buffer_.data(), unread_.data(), kept);
    const std::size_t count = must(output_.read_some(std::span(buffer_).subspan(kept)));
    if (count == 0) throw std::runtime_error("a child process did not finish its line");
    unread_ = {buffer_.data(), kept + count};
  }
  const std::string_view line = unread_.substr(0, unread_.find('\n'));
  unread_.remove_prefix(line.size() + 1);
  return line;
}

double Process::cpu_seconds() const {
  clockid_t clock{};
  if (::clock_getcpuclockid(pid_, &clock) != 0) throw std::runtime_error("no CPU clock");
  timespec time{};
  checked(::clock_gettime(clock, &time), "clock_gettime");
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double Process::status_bytes(std::string_view label) const {
  const std::string status = must(read_file(fmt::format("/proc/{}/status", pid_)));
  require_text(status, label);
  // `VmRSS: 2048 kB` gives 2097152: stod skips the blanks and stops at the unit.
  return std::stod(status.substr(status.find(label) + label.size())) * 1024;
}

}  // namespace corvenna::bench
