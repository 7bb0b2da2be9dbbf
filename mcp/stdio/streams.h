#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/task.h"
#include "mcp/stdio/readiness.h"

// Inherited descriptors of any kind: pipes, sockets, terminals, files. Their mode is left as it is,
// they are never closed, and no worker thread blocks on them.

namespace corvenna::mcp {

class InputStream {
 public:
  InputStream(const Strand& strand, int fd) : fd_(fd), readable_(strand, fd, POLLIN) {}

  /// Waits for some bytes and returns their count; 0 at the end of the input, or if it fails.
  Task<std::size_t> read_some(std::span<char> buffer);

 private:
  int fd_;
  Readiness readable_;
};

/// One writer at a time.
class OutputStream {
 public:
  OutputStream(const Strand& strand, int fd);

  /// Writes what can be written without waiting, from any thread, and returns the count. Nothing if
  /// the output has failed.
  std::optional<std::size_t> write_now(std::string_view bytes);

  /// False if the output has failed.
  Task<bool> write_all(std::string_view bytes);

 private:
  enum class Kind {
    Socket,
    Pipe,
    PlainPipe,  ///< One on which the kernel does not take RWF_NOWAIT.
    Other,      ///< Any write may block.
  };

  static Kind kind_of(int fd);

  int fd_;
  Kind kind_;
  Readiness writable_;
};

}  // namespace corvenna::mcp
