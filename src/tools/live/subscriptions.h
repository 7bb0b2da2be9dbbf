/*
 * Declares what an agent passes to open, poll and cancel a subscription. The uuids stay hex text
 * in these records and are decoded by the handlers in subscriptions.cc, so a malformed one passes
 * the reader and fails there. Unknown keys are skipped, so a misspelt optional key behaves as if
 * it had been left out.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct SubscribeArgs {
  std::string group_id;
  std::string context_text;
  // Sent as 0 when unset, so an explicit 0 makes the same request as leaving it out; rate_limit
  // works the same way.
  std::optional<float> threshold;
  std::optional<float> rate_limit;

  static constexpr auto record() {
    using Self = SubscribeArgs;
    return Record("SubscribeArgs",
                  "Arguments for `subscribe` — open a semantic-trigger subscription over a\n"
                  "group's memory (`MemoryService.Subscribe`, server-streaming). Returns the\n"
                  "leader-assigned `sub_uuid` to `poll_triggers` and `unsubscribe` by.",
                  field("group_id", &Self::group_id,
                        "The tenant group to watch — routes to its owner shard."),
                  field("context_text", &Self::context_text,
                        "The natural-language context the subscription listens for."),
                  field("threshold", &Self::threshold,
                        "The cosine-similarity threshold an element must cross to fire. Omitted ⇒\n"
                        "the server default."),
                  field("rate_limit", &Self::rate_limit,
                        "The per-subscription delivery rate cap (deliveries/sec). Omitted ⇒ the\n"
                        "server default."));
  }
};

struct PollTriggersArgs {
  // Absence selects the mode: {}, [] and {"sub_uuid": null} all leave this unset, and
  // poll_triggers() then drains every subscription.
  std::optional<std::string> sub_uuid;

  static constexpr auto record() {
    using Self = PollTriggersArgs;
    return Record("PollTriggersArgs",
                  "Arguments for `poll_triggers` — drain the buffered trigger notifications the\n"
                  "background bridge has accumulated for a subscription (MCP has no server→client\n"
                  "push, so pushes are buffered and polled).",
                  field("sub_uuid", &Self::sub_uuid,
                        "The subscription's 16-byte `sub_uuid`, hex-encoded (as returned by\n"
                        "`subscribe`). Omitted ⇒ drain every active subscription."));
  }
};

struct UnsubscribeArgs {
  std::string group_id;
  std::string sub_uuid;

  // In array form the group comes before the uuid. Both are strings, so the reader would not
  // notice if these two fields changed places.
  static constexpr auto record() {
    using Self = UnsubscribeArgs;
    return Record("UnsubscribeArgs",
                  "Arguments for `unsubscribe` — cancel a semantic-trigger subscription\n"
                  "server-side and stop buffering its pushes (`MemoryService.Unsubscribe`).",
                  field("group_id", &Self::group_id,
                        "The group the subscription was opened under — routes to the owner shard."),
                  field("sub_uuid", &Self::sub_uuid,
                        "The subscription's 16-byte `sub_uuid`, hex-encoded (as returned by\n"
                        "`subscribe`)."));
  }
};

}  // namespace corvenna
