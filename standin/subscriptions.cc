/*
 * Streams to each subscriber the episodes that match its words. notify_subscribers appends to the
 * queue of every matching subscription, and deliver, which runs inside the subscriber's own call,
 * takes from that queue and writes. The subscription's entry in the group is also the sign that it
 * still runs: unsubscribe erases it, and deliver then stops.
 */
#include <chrono>

#include "standin/handlers.h"

namespace corvenna::standin {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

/// Nothing wakes a waiting call when its caller goes, so it looks this often.
constexpr std::chrono::milliseconds CHECK_INTERVAL{100};

/// Writes the notifications of the subscription `uuid`, at least `gap` apart, until it ends.
void deliver(Context& context, const Bytes& uuid, Seconds gap, Exchange& exchange) {
  Group& group = context.group;
  Clock::time_point last_delivery;
  bool may_hold_back = false;
  while (group.subscriptions.contains(uuid) && !exchange.is_cancelled()) {
    // Looked up anew in each round, because the entry may be erased while the lock is released
    // below.
    auto& undelivered = group.subscriptions.at(uuid).undelivered;
    if (undelivered.empty() || (may_hold_back && Clock::now() - last_delivery < gap)) {
      // The wait gives up the lock, so other calls can go on. It also ends by timeout, so a
      // notification held back by the rate may leave up to about 100 ms after its gap is over.
      group.subscriptions_changed.wait_for(context.lock, CHECK_INTERVAL);
      continue;
    }
    // Moved out while the lock is held, since the queue itself may be gone by the time of the
    // write.
    const v1::TriggerNotification notification = std::move(undelivered.front());
    undelivered.pop_front();
    // The acknowledgement, which names no element, does not count against the rate.
    may_hold_back = !notification.element_uuid().empty();
    last_delivery = Clock::now();

    // Writing may take as long as the caller is slow, and the lock must not keep the rest waiting
    // meanwhile.
    context.lock.unlock();
    exchange.write(notification);
    context.lock.lock();
  }
}

}  // namespace

StatusResult<void> subscribe(Context& context, const v1::SubscribeRequest& request,
                             Exchange& exchange) {
  const Bytes uuid = context.group.new_uuid();
  Subscription& subscription = context.group.subscriptions[uuid];
  subscription.words = words_of(request.context_text());
  subscription.threshold = request.threshold();
  // The first notification carries nothing but the uuid, which the caller needs in order to
  // unsubscribe.
  subscription.undelivered.emplace_back().set_sub_uuid(uuid);

  // A rate limit of 4 gives a gap of 0.25 seconds; zero or less gives no gap.
  const Seconds gap(request.rate_limit() > 0 ? 1.0 / request.rate_limit() : 0.0);
  deliver(context, uuid, gap, exchange);
  // Needed when the caller has gone; after an unsubscribe the entry is missing already and this
  // does nothing.
  context.group.subscriptions.erase(uuid);
  return {};
}

StatusResult<v1::UnsubscribeResponse> unsubscribe(Context& context,
                                                  const v1::UnsubscribeRequest& request) {
  v1::UnsubscribeResponse response;
  response.set_removed(context.group.subscriptions.erase(request.sub_uuid()) > 0);
  context.group.subscriptions_changed.notify_all();
  return response;
}

void notify_subscribers(Group& group, const Episode& episode) {
  for (auto& [uuid, subscription] : group.subscriptions) {
    const float score = match(subscription.words, episode.words);
    // The test for zero matters when the threshold is 0: without it, episodes that share no word
    // would be delivered too.
    if (score == 0 || score < subscription.threshold) continue;
    v1::TriggerNotification& notification = subscription.undelivered.emplace_back();
    notification.set_sub_uuid(uuid);
    notification.set_element_uuid(episode.uuid);
    notification.set_score(score);
  }
  group.subscriptions_changed.notify_all();
}

}  // namespace corvenna::standin
