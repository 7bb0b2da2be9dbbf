#pragma once

#include <cstdint>

#include "base/file.h"

namespace corvenna {

/// A free TCP port on 127.0.0.1 that no other test is given while this lives. Connections to it are
/// refused until a server listens there, on socket() or on a socket of its own with SO_REUSEADDR.
class LoopbackPort {
 public:
  LoopbackPort();

  std::uint16_t number() const { return number_; }
  const FileDescriptor& socket() const { return socket_; }

 private:
  FileDescriptor socket_;
  std::uint16_t number_ = 0;
};

}  // namespace corvenna
