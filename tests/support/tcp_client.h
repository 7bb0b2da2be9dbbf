#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "base/file.h"

namespace corvenna {

/// A blocking connection to a port of 127.0.0.1. A call that takes too long ends the test program.
class TcpClient {
 public:
  explicit TcpClient(std::uint16_t port);

  /// False if the other side has gone.
  bool send(BytesView bytes) const;

  /// Makes the socket hold at most about `size` bytes that have come but have not been received.
  void limit_receive_buffer(int size) const;

  /// Says that nothing more will be sent.
  void finish_sending() const;

  /// The next bytes; none once the other side has closed the connection.
  Bytes receive() const;

  Bytes receive_to_end() const;

 private:
  FileDescriptor socket_;
};

}  // namespace corvenna
