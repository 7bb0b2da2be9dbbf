#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"

namespace corvenna::bench {

using Command = std::vector<std::string>;

/// A child process with pipes for its input and output, and its standard error discarded. It is
/// killed when this goes away.
class Process {
 public:
  explicit Process(const Command& command);
  Process(const Process&) = delete;
  ~Process();

  void write(std::string_view text) const;

  /// Waits for the next line, which is valid until the next call.
  std::string_view read_line();

  /// Whether read_line() would return without a system call.
  bool has_line() const { return unread_.contains('\n'); }

  /// Of all its threads, in user and kernel mode.
  double cpu_seconds() const;

  double resident_bytes() const { return status_bytes("VmRSS:"); }
  double peak_resident_bytes() const { return status_bytes("VmHWM:"); }

 private:
  double status_bytes(std::string_view label) const;

  pid_t pid_ = 0;
  FileDescriptor input_;
  FileDescriptor output_;
  std::array<char, 65536> buffer_;
  std::string_view unread_{buffer_.data(), 0};
};

}  // namespace corvenna::bench
