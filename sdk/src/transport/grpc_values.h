#pragma once

#include <grpcpp/client_context.h>
#include <grpcpp/support/byte_buffer.h>

#include "base/bytes.h"
#include "sdk/src/error/status.h"

// Between gRPC's types and ours, for those few files that see both.

namespace corvenna {

/// Takes the bytes over without a copy.
grpc::ByteBuffer to_byte_buffer(Bytes bytes);

Bytes to_bytes(const grpc::ByteBuffer& buffer);

/// The status with which the call of `context` ended. A code outside the standard is Unknown.
Status to_status(const grpc::Status& status, const grpc::ClientContext& context);

}  // namespace corvenna
