#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "corvenna/v1/subscription.pb.h"
#include "sdk/src/error/error.h"
#include "sdk/src/transport/channel.h"

namespace corvenna {

/// What a node pushes for one subscription, beginning with its acknowledgement. The stream outlives
/// the client that opened it and may move between tasks.
class TriggerNotificationStream {
 public:
  explicit TriggerNotificationStream(std::unique_ptr<ResponseStream> responses)
      : responses_(std::move(responses)) {}

  /// Waits for the next notification; nullopt at the end of the stream. One waiter at a time, and
  /// none after the end or an error. Destroying the stream cancels the remote call.
  Task<std::optional<SdkResult<v1::TriggerNotification>>> next();

 private:
  std::unique_ptr<ResponseStream> responses_;
};

}  // namespace corvenna
