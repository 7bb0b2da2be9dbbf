/*
 * Turns each read of the response stream into one of three results: a notification, nullopt at the
 * end, or an error made from the status.
 */
#include "sdk/src/client/notification_stream.h"

namespace corvenna {

Task<std::optional<SdkResult<v1::TriggerNotification>>> TriggerNotificationStream::next() {
  v1::TriggerNotification notification;
  auto received = co_await responses_->next(notification);
  if (!received) co_return std::unexpected(SdkError::from_status(std::move(received).error()));
  // A successful read that holds false means the end, and notification was not filled.
  if (!*received) co_return std::nullopt;
  co_return notification;
}

}  // namespace corvenna
