/*
 * Opens, polls and cancels trigger subscriptions. subscribe() reads the acknowledgement off the
 * stream and then hands the stream to a spawned bridge, which shares a buffer with the entry in
 * subscriptions_. poll_triggers() drains such buffers without a remote call, and unsubscribe()
 * cancels at the server before it removes the local entry. The uuid from the acknowledgement ties
 * these steps together: it is hex towards the agent and raw bytes as the key of subscriptions_.
 */
#include "src/tools/live/subscriptions.h"

#include <boost/asio/this_coro.hpp>

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/subscriptions/bridge.h"

namespace corvenna {
namespace {

/// Waits for the first message of `stream` and returns the uuid that it assigns.
Task<ToolResult<Bytes>> read_registration_ack(TriggerNotificationStream& stream) {
  auto first = co_await stream.next();
  // There are two layers to unwrap: an empty `first` means that the stream ended without a
  // message, while an error held inside it is passed on by the macro below.
  if (!first) {
    co_return error_result(ToolError::Server,
                           "subscription stream closed before its registration ack");
  }
  ASSIGN_OR_CO_RETURN(const auto ack, *std::move(first));
  if (ack.sub_uuid().size() != UUID_SIZE) {
    co_return error_result(ToolError::Server,
                           fmt::format("registration ack sub_uuid must be {} bytes, got {}",
                                       UUID_SIZE, ack.sub_uuid().size()));
  }
  co_return ack.sub_uuid();
}

Json notification_json(const v1::TriggerNotification& notification) {
  return json_object({
      {"element_uuid", hex_encode(notification.element_uuid())},
      {"score", notification.score()},
      {"sub_uuid", hex_encode(notification.sub_uuid())},
  });
}

Json drained_triggers_json(const DrainedTriggers& drained) {
  return json_object({
      {"dropped", drained.dropped},
      {"notifications", json_array(drained.notifications, notification_json)},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::subscribe(SubscribeArgs args) {
  const auto client = group_client(args.group_id);

  v1::SubscribeRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_context_text(std::move(args.context_text));
  request.set_threshold(args.threshold.value_or(0));
  request.set_rate_limit(args.rate_limit.value_or(0));

  ASSIGN_OR_CO_RETURN(auto stream, co_await client.subscribe(std::move(request)));
  // Has to run before the bridge takes the stream; otherwise the bridge would receive the
  // acknowledgement and no uuid would be known to register under.
  ASSIGN_OR_CO_RETURN(const auto uuid, co_await read_registration_ack(stream));

  // The bridge is spawned on the strand that this coroutine runs on, so the two do not run at the
  // same moment.
  const Strand strand = co_await asio::this_coro::executor;
  // Held by shared_ptr because the bridge and the entry in subscriptions_ go on using it after
  // this coroutine has returned.
  const auto buffer = std::make_shared<SubBuffer>();
  const auto task = spawn(strand, subscription_bridge(uuid, std::move(stream), buffer));
  subscriptions_.insert(uuid, {.buffer = buffer, .task = task});
  co_return json_object({{"sub_uuid", hex_encode(uuid)}});
}

Task<ToolOutcome> LiveTools::poll_triggers(PollTriggersArgs args) {
  if (!args.sub_uuid) co_return drained_triggers_json(subscriptions_.drain_all());

  ASSIGN_OR_CO_RETURN(const auto uuid, decode_uuid("sub_uuid", *args.sub_uuid));
  const auto drained = subscriptions_.drain(uuid);
  // An id without an entry is an error and not an empty result, so a wrong id cannot be mistaken
  // for a quiet subscription.
  if (!drained) {
    co_return error_result(ToolError::InvalidArgs, "unknown sub_uuid " + *args.sub_uuid);
  }
  co_return drained_triggers_json(*drained);
}

Task<ToolOutcome> LiveTools::unsubscribe(UnsubscribeArgs args) {
  ASSIGN_OR_CO_RETURN(const auto uuid, decode_uuid("sub_uuid", args.sub_uuid));
  const auto client = group_client(args.group_id);

  v1::UnsubscribeRequest request;
  request.set_sub_uuid(uuid);
  request.set_group_id(std::move(args.group_id));

  // If this call fails, the local entry is left alone, so its buffer can still be polled and the
  // unsubscribe repeated.
  ASSIGN_OR_CO_RETURN(const auto response, co_await client.unsubscribe(std::move(request)));
  const auto dropped = subscriptions_.remove(uuid);
  co_return json_object({
      {"buffered_dropped", dropped ? Json(*dropped) : Json(nullptr)},
      {"removed", response.removed()},
  });
}

}  // namespace corvenna
