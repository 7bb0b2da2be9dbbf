/*
 * Runs as a coroutine that holds its stream and a share of the buffer by value, so both last
 * across suspensions; it ends quietly with the stream, or after reporting an error item.
 */
#include "src/tools/subscriptions/bridge.h"

#include <fmt/format.h>

#include "base/hex.h"
#include "src/diagnostic.h"

namespace corvenna {

Task<> subscription_bridge(Bytes sub_uuid, TriggerNotificationStream stream,
                           std::shared_ptr<SubBuffer> buffer) {
  while (auto item = co_await stream.next()) {
    if (!item->has_value()) {
      diagnostic(
          fmt::format("subscription {} ended: {}", hex_encode(sub_uuid), to_string(item->error())));
      break;
    }
    buffer->append(std::move(*item).value());
  }
}

}  // namespace corvenna
