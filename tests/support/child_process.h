#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"

namespace corvenna {

/// A program that a test runs, with pipes for its input and output. It is killed when this goes
/// away, or when the thread that started it does. Every wait ends at TEST_TIMEOUT.
class ChildProcess {
 public:
  /// Changes to the test's own environment; nullopt takes a variable away.
  using Environment = std::map<std::string, std::optional<std::string>>;

  /// Where standard error goes: to a file that takes it all, or to a pipe that holds what fits
  /// until errors() reads it.
  enum class Errors { ToFile, ToPipe };

  ChildProcess(const std::vector<std::string>& command, const Environment& environment = {},
               const Path& directory = {}, Errors errors = Errors::ToFile);
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  /// False if the program has closed its input.
  bool write(std::string_view text);
  void close_input() { input_ = {}; }
  void close_output() { output_ = {}; }

  /// The next line of standard output without its newline; nullopt at the end.
  std::optional<std::string> read_line();

  /// Standard output from here to its end.
  std::string read_rest();

  /// All that has been written to standard error so far. Empties a pipe, without waiting.
  std::string errors() const;

  void kill(int signal) const;

  /// Waits for the end and returns the exit status, or 128 plus the number of the fatal signal.
  int wait();

 private:
  bool fill_buffer();

  pid_t pid_ = -1;
  std::optional<int> status_;
  FileDescriptor input_;
  FileDescriptor output_;
  FileDescriptor errors_;
  bool errors_in_pipe_;
  mutable std::string piped_errors_;
  std::string unread_;
};

}  // namespace corvenna
