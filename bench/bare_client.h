#pragma once

#include <memory>
#include <optional>
#include <string>

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/impl/codegen/proto_utils.h>

#include "base/file.h"
#include "bench/searcher.h"
#include "corvenna/v1/query.pb.h"

namespace corvenna::bench {

/// The floor: the server's requests, ready-made, sent with nothing but grpc++. The calling thread
/// drives the completion queue.
class BareClient final : public Searcher {
 public:
  explicit BareClient(const std::string& node_address);

  void search(int calls) override;

  /// Sends `file` in the chunks of a pack, and waits for the answer.
  void stream_pack(const FileDescriptor& file);

 private:
  struct SearchCall {
    grpc::ClientContext context;
    v1::SearchResponse response;
    grpc::Status status;
  };

  /// The tag of its call.
  using Slot = std::optional<SearchCall>;

  void start_search(Slot& slot);
  void* next_tag();

  Bytes invocation_;
  grpc::ByteBuffer request_;
  std::shared_ptr<grpc::Channel> channel_;
  grpc::TemplatedGenericStub<grpc::ByteBuffer, v1::SearchResponse> stub_{channel_};
  grpc::CompletionQueue queue_;
  std::array<Slot, IN_FLIGHT> slots_;
};

}  // namespace corvenna::bench
