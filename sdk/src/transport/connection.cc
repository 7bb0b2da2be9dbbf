#include "sdk/src/transport/connection.h"

#include <sys/eventfd.h>

#include <array>
#include <cstdlib>

#include <absl/synchronization/mutex.h>
#include <fmt/format.h>
#include <google/protobuf/stubs/logging.h>
#include <grpc/grpc.h>
#include <grpc/support/log.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/resource_quota.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "base/file.h"
#include "base/reply_gate.h"
#include "sdk/src/transport/grpc_call.h"

namespace corvenna {
namespace {

bool has_spare_descriptors() {
  std::array<FileDescriptor, 8> spare;
  for (FileDescriptor& descriptor : spare) descriptor = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
  return spare.back().get() >= 0;
}

/// Returns whether gRPC is running.
bool start_grpc() {
  static std::mutex mutex;
  static bool started = false;
  const std::scoped_lock lock(mutex);
  // gRPC aborts the process if it gets no descriptors for its poller.
  if (!started && has_spare_descriptors()) {
    // Debian's Abseil checks the order of every lock that gRPC takes, under one global spinlock.
    absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
    gpr_set_log_function([](gpr_log_func_args*) {});
    google::protobuf::SetLogHandler(nullptr);
    // Never undone: shutting gRPC down waits for its threads, and would only delay the exit.
    grpc_init();
    started = true;
  }
  return started;
}

bool holds_certificate(const std::string& pem) {
  BIO* input = BIO_new_mem_buf(pem.c_str(), -1);
  X509* first = PEM_read_bio_X509_AUX(input, nullptr, nullptr, const_cast<char*>(""));
  const bool found = first != nullptr;
  X509_free(first);
  BIO_free(input);
  ERR_clear_error();
  return found;
}

std::shared_ptr<grpc::ChannelCredentials> tls_credentials() {
  grpc::SslCredentialsOptions options;
  if (const char* path = std::getenv("SSL_CERT_FILE"); path != nullptr && *path != '\0') {
    options.pem_root_certs = read_file(path).value_or("");
    // Given no roots, gRPC would fall back on the system's.
    if (!holds_certificate(options.pem_root_certs)) return nullptr;
  }
  return grpc::SslCredentials(options);
}

/// A reply's size is seen only once it is whole, and a node may announce 4 GiB. Beyond this quota,
/// which all channels share, gRPC cancels calls with RESOURCE_EXHAUSTED. It has room for as many
/// replies of the largest size as may come in at once.
const grpc::ResourceQuota& buffer_quota() {
  constexpr std::size_t ROOM_FOR_THE_OPEN_REPLIES =
      ReplyGate::OPEN_REPLIES * GrpcCall::MAX_REPLY_SIZE;
  static grpc::ResourceQuota quota;
  static const grpc::ResourceQuota& sized = quota.Resize(ROOM_FOR_THE_OPEN_REPLIES);
  return sized;
}

grpc::ChannelArguments channel_arguments() {
  constexpr int MAX_METADATA_SIZE = 64 << 10;
  constexpr int WINDOW_OF_A_WAITING_REPLY = 8 << 10;

  grpc::ChannelArguments arguments;
  // The retry filter aborts the process on trailers without a status.
  arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
  arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
  arguments.SetInt(GRPC_ARG_SERVICE_CONFIG_DISABLE_RESOLUTION, 1);
  arguments.SetInt(GRPC_COMPRESSION_CHANNEL_ENABLED_ALGORITHMS_BITSET, 1 << GRPC_COMPRESS_NONE);
  // Leaves out the filters for deadlines, compression and statistics.
  arguments.SetInt(GRPC_ARG_MINIMAL_STACK, 1);
  // A new channel must not inherit the reconnect backoff of the one that it replaces.
  arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  // The default of 8 KiB would turn a long error message into RESOURCE_EXHAUSTED.
  arguments.SetInt(GRPC_ARG_MAX_METADATA_SIZE, MAX_METADATA_SIZE);
  // GrpcCall checks the size. gRPC's own refusal could not be told from a node's.
  arguments.SetMaxReceiveMessageSize(-1);
  arguments.SetResourceQuota(buffer_quota());
  // A reply that the ReplyGate holds back keeps only this much in gRPC until it is read; one that
  // is read opens its window to its whole size. The probe would widen every call's window.
  arguments.SetInt(GRPC_ARG_HTTP2_BDP_PROBE, 0);
  arguments.SetInt(GRPC_ARG_HTTP2_STREAM_LOOKAHEAD_BYTES, WINDOW_OF_A_WAITING_REPLY);
  return arguments;
}

}  // namespace

std::unique_ptr<Connection> Connection::create(const NodeAddress& address) {
  if (!start_grpc()) return nullptr;
  auto credentials = address.tls ? tls_credentials() : grpc::InsecureChannelCredentials();
  if (!credentials) return nullptr;
  // With the resolver named, no host can be taken for the name of another one.
  return std::make_unique<Connection>(fmt::format("dns:///{}:{}", address.host, address.port),
                                      std::move(credentials));
}

std::shared_ptr<grpc::Channel> Connection::channel() {
  const std::scoped_lock lock(mutex_);
  // A channel that could not connect fails every call until its backoff is over.
  if (!channel_ || channel_->GetState(false) == GRPC_CHANNEL_TRANSIENT_FAILURE) {
    channel_ = grpc::CreateCustomChannel(target_, credentials_, channel_arguments());
  }
  return channel_;
}

}  // namespace corvenna
