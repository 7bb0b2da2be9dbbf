#pragma once

#include <google/protobuf/message.h>

#include "base/bytes.h"
#include "sdk/src/error/status.h"

namespace corvenna {

/// The one encoding of `message`: fields in tag order, map entries in key order, and no default
/// value but where its presence means something. Fails only beyond the format's 2 GiB.
StatusResult<Bytes> encode_request(const google::protobuf::Message& message);

}  // namespace corvenna
