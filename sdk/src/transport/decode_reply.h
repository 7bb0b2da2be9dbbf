#pragma once

#include <google/protobuf/message.h>

#include "base/bytes.h"
#include "sdk/src/error/status.h"

namespace corvenna {

/// Replaces `message` by what a node sent. This is stricter than libprotobuf, which takes a field
/// of the wrong wire type for an unknown one. The error is INTERNAL and names the reason and the
/// fields that lead to it.
StatusResult<void> decode_reply(BytesView bytes, google::protobuf::Message& message);

}  // namespace corvenna
