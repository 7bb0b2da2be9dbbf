#pragma once

#include <netinet/in.h>

#include <string>
#include <string_view>

#include "base/file.h"

namespace corvenna::bench {

/// A loopback address on which nobody listened a moment ago.
sockaddr_in unused_loopback_address();

/// A keep-alive HTTP/1.1 connection with one request at a time. It reads only as much HTTP as the
/// server writes.
class HttpConnection {
 public:
  /// Keeps trying for a while, since the server may still be starting.
  explicit HttpConnection(const sockaddr_in& address);

  int socket() const { return socket_.get(); }

  /// Makes every later request a part of the session `id`.
  void join_session(std::string_view id);

  void post(std::string_view body);

  /// Reads once, and tells whether the response is now complete.
  bool receive();

  /// Posts `body` and waits for the response.
  std::string_view exchange(std::string_view body);

  /// As it came, with its head. Valid until the next post.
  std::string_view response() const { return response_; }

  /// The value of the response's field `name`, which is in lower case. Empty if there is none.
  std::string_view field(std::string_view name) const;

 private:
  FileDescriptor socket_;
  std::string head_;
  std::string request_;
  std::string response_;
};

}  // namespace corvenna::bench
