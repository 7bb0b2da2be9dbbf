/*
 * Converts message bytes and final statuses between gRPC's types and the SDK's.
 */
#include "sdk/src/transport/grpc_values.h"

#include <memory>
#include <vector>

namespace corvenna {

grpc::ByteBuffer to_byte_buffer(Bytes bytes) {
  // gRPC may hold the slice long after this returns, so the bytes live on the heap until it runs
  // the deleter.
  auto* owned = new Bytes(std::move(bytes));
  const grpc::Slice slice(
      owned->data(), owned->size(), [](void* done) { delete static_cast<Bytes*>(done); }, owned);
  return {&slice, 1};
}

Bytes to_bytes(const grpc::ByteBuffer& buffer) {
  std::vector<grpc::Slice> slices;
  if (!buffer.Dump(&slices).ok()) return {};
  Bytes bytes;
  bytes.reserve(buffer.Length());
  for (const auto& slice : slices) {
    bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  }
  return bytes;
}

Status to_status(const grpc::Status& status, const grpc::ClientContext& context) {
  if (status.ok()) return {StatusCode::Ok};

  const auto code = static_cast<StatusCode>(status.error_code());
  // A code past Unauthenticated becomes Unknown but keeps its message and details.
  const bool standard = code > StatusCode::Ok && code <= StatusCode::Unauthenticated;
  Status result{standard ? code : StatusCode::Unknown, status.error_message(),
                status.error_details()};
  for (const auto& [key, value] : context.GetServerTrailingMetadata()) {
    // gRPC hands over the same bytes as error_details(), so they are not repeated in the metadata.
    if (key == "grpc-status-details-bin") continue;
    result.metadata.emplace_back(std::string(key.begin(), key.end()),
                                 Bytes(value.begin(), value.end()));
  }
  return result;
}

}  // namespace corvenna
