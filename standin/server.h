#pragma once

#include <expected>
#include <memory>
#include <string>

#include "standin/node.h"

namespace corvenna::standin {

/// Serves a node over gRPC, at a free port of 127.0.0.1, on threads of its own.
class Server {
 public:
  /// `node` must outlive the server.
  static std::expected<Server, std::string> start(Node& node);

  /// "127.0.0.1:{port}"
  std::string address() const;

 private:
  struct Running;

  std::shared_ptr<Running> running_;
};

}  // namespace corvenna::standin
