#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <grpcpp/channel.h>
#include <grpcpp/security/credentials.h>

#include "sdk/src/transport/node_address.h"

namespace corvenna {

/// gRPC's connection to one node, set up as the protocol wants it. Private to the transport.
class Connection {
 public:
  /// Starts gRPC if need be, but does not connect. Null if gRPC cannot start now, or if TLS is
  /// wanted and SSL_CERT_FILE names no file of certificates.
  static std::unique_ptr<Connection> create(const NodeAddress& address);

  Connection(std::string target, std::shared_ptr<grpc::ChannelCredentials> credentials)
      : target_(std::move(target)), credentials_(std::move(credentials)) {}

  /// The channel for the next call, on any thread. No earlier failure to connect is held against
  /// it.
  std::shared_ptr<grpc::Channel> channel();

 private:
  const std::string target_;
  const std::shared_ptr<grpc::ChannelCredentials> credentials_;
  std::mutex mutex_;
  std::shared_ptr<grpc::Channel> channel_;
};

}  // namespace corvenna
