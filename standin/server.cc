#include "standin/server.h"

#include <deque>

#include <grpcpp/grpcpp.h>
#include <grpcpp/support/method_handler.h>
#include <grpcpp/support/sync_stream.h>

#include "base/result.h"
#include "sdk/src/transport/grpc_values.h"
#include "standin/methods.h"

namespace corvenna::standin {
namespace {

using Stream = grpc::ServerReaderWriter<grpc::ByteBuffer, grpc::ByteBuffer>;

/// An invocation grows with the delegations that it cites, and gRPC's own limit is 8 KiB.
constexpr int MAX_METADATA_SIZE = 1 << 20;

class GrpcExchange final : public Exchange {
 public:
  GrpcExchange(grpc::ServerContext& context, Stream& stream) : context_(context), stream_(stream) {}

  std::optional<BytesView> invocation() const override {
    const auto header = context_.client_metadata().find("ucan-invocation-bin");
    if (header == context_.client_metadata().end()) return std::nullopt;
    return BytesView(header->second.data(), header->second.size());
  }

  std::optional<Bytes> read() override {
    grpc::ByteBuffer buffer;
    if (!stream_.Read(&buffer)) return std::nullopt;
    return to_bytes(buffer);
  }

  bool write(const google::protobuf::Message& message) override {
    return stream_.Write(to_byte_buffer(message.SerializeAsString()));
  }

  bool is_cancelled() const override { return context_.IsCancelled(); }

 private:
  grpc::ServerContext& context_;
  Stream& stream_;
};

/// Registers the methods as generated code would, but from a table. On the wire every kind of call
/// is a stream in both directions, so one kind of handler serves them all.
class Service final : public grpc::Service {
 public:
  explicit Service(Node& node) {
    using grpc::internal::RpcServiceMethod;
    using Handler =
        grpc::internal::BidiStreamingHandler<Service, grpc::ByteBuffer, grpc::ByteBuffer>;

    for (const Method& method : methods()) {
      const auto serve = [&](Service*, grpc::ServerContext* context, Stream* stream) {
        GrpcExchange exchange(*context, *stream);
        const auto outcome = method.serve(node, method.name, exchange);
        if (outcome) return grpc::Status::OK;
        return grpc::Status(static_cast<grpc::StatusCode>(outcome.error().code),
                            outcome.error().message);
      };
      paths_.push_back(fmt::format("/corvenna.v1.{}/{}", method.service, method.name));
      AddMethod(new RpcServiceMethod(paths_.back().c_str(), RpcServiceMethod::BIDI_STREAMING,
                                     new Handler(serve, this)));
    }
  }

 private:
  std::deque<std::string> paths_;  // gRPC keeps pointers to them.
};

}  // namespace

struct Server::Running {
  explicit Running(Node& node) : service(node) {}

  Service service;
  int port = 0;
  std::unique_ptr<grpc::Server> server;
};

std::expected<Server, std::string> Server::start(Node& node) {
  // A request that does not decode is reported to its sender.
  google::protobuf::SetLogHandler(nullptr);

  auto running = std::make_shared<Running>(node);
  grpc::ServerBuilder builder;
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &running->port);
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  builder.AddChannelArgument(GRPC_ARG_MAX_METADATA_SIZE, MAX_METADATA_SIZE);
  builder.RegisterService(&running->service);
  running->server = builder.BuildAndStart();
  if (!running->server) return failure("cannot listen on 127.0.0.1");

  Server server;
  server.running_ = std::move(running);
  return server;
}

std::string Server::address() const { return fmt::format("127.0.0.1:{}", running_->port); }

}  // namespace corvenna::standin
