#pragma once

#include <memory>

#include "base/bytes.h"
#include "base/task.h"
#include "sdk/src/client/notification_stream.h"
#include "src/tools/subscriptions/sub_buffer.h"

namespace corvenna {

/// Moves the notifications of `stream` into `buffer` until the stream ends. A stream that fails is
/// reported on standard error. Aborting the task cancels the remote call and reports nothing.
Task<> subscription_bridge(Bytes sub_uuid, TriggerNotificationStream stream,
                           std::shared_ptr<SubBuffer> buffer);

}  // namespace corvenna
