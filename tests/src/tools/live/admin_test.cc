/*
 * Pins the exchange behind each admin tool, from its JSON arguments through the request and reply,
 * both in protobuf text, to its JSON answer. Each entry also names the remote method and the
 * command that the call is made under. The tools turn a missing shard number into a request for
 * all shards, and add summary members that the reply does not have.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using AdminTest = ToolFixture;

TEST_F(AdminTest, GroupStats) {
  // The reply names another group than the arguments do, which shows that the answer repeats the
  // reply. The lag is the highest unsigned 64-bit number, so it must not pass through a signed
  // integer or a double. The coherence, hot list and index sizes are received but left out of the
  // answer.
  expect_exchanges({
      {.tool = "group_stats",
       .arguments = R"({"group_id": "g"})",
       .method = "AdminInspectService/GetGroupStats",
       .command = "/admin",
       .request = R"(group_id: "g")",
       .reply = R"(group_id: "other" element_count: 3 edge_count: 4 apply_lag: 18446744073709551615
                   subscription_count: 6 dream_queue_depth: 7 outbox_depth: 8 shard_id: 11
                   enrich_queue_depth: 12 oldest_pending_us: -1
                   coherence {coherence: 0.5} hot_list {uuid: "u"} index_sizes {vkind: 1})",
       .answer = R"({"group_id": "other", "element_count": 3, "edge_count": 4,
                     "apply_lag": 18446744073709551615, "subscription_count": 6,
                     "dream_queue_depth": 7, "outbox_depth": 8, "shard_id": 11,
                     "enrich_queue_depth": 12, "oldest_pending_us": -1})"},
  });
}

TEST_F(AdminTest, PipelineStatus) {
  // The summary lists gated shards in the order of the reply and keeps duplicates: shards 3, 1 and
  // 3 give [3, 3]. The empty member shows that unset fields are written out with their defaults.
  // In the second exchange the shard number 0 is given, which differs from leaving it out:
  // all_shards stays unset, and as 0 is the default the request's text is empty.
  expect_exchanges({
      {.tool = "pipeline_status",
       .arguments = R"({"group_id": "g"})",
       .method = "AdminInspectService/GetPipelineStatus",
       .command = "/admin",
       .request = "all_shards: true",
       .reply = R"(shards {shard_id: 3 gated: true reason: "why" updated_us: -5
                           members {role: "r" profile_id: "p" ok: true error: "e"} members {}}
                   shards {shard_id: 1} shards {shard_id: 3 gated: true})",
       .answer = R"({"any_gated": true, "gated_shard_ids": [3, 3], "shards": [
           {"shard_id": 3, "gated": true, "reason": "why", "updated_us": -5, "members": [
               {"role": "r", "profile_id": "p", "ok": true, "error": "e"},
               {"role": "", "profile_id": "", "ok": false, "error": ""}]},
           {"shard_id": 1, "gated": false, "reason": "", "updated_us": 0, "members": []},
           {"shard_id": 3, "gated": true, "reason": "", "updated_us": 0, "members": []}]})"},
      {.tool = "pipeline_status",
       .arguments = R"({"group_id": "g", "shard_id": 0})",
       .method = "AdminInspectService/GetPipelineStatus",
       .command = "/admin",
       .reply = "shards {}",
       .answer = R"({"any_gated": false, "gated_shard_ids": [], "shards": [
           {"shard_id": 0, "gated": false, "reason": "", "updated_us": 0, "members": []}]})"},
  });
}

TEST_F(AdminTest, ConfigPropagation) {
  // A shard is stale if its applied version is below the latest replicated one: 4 is below 5,
  // while 0 and 0 are equal. The applied version 9223372036854775808 is 2 to the power of 63,
  // which a signed comparison would take for a negative number and so wrongly for stale. Shard
  // numbers are passed on as given, here 7, and the answer shows the 0 of the reply.
  expect_exchanges({
      {.tool = "config_propagation",
       .arguments = R"({"group_id": "g"})",
       .method = "AdminInspectService/GetConfigPropagation",
       .command = "/admin",
       .request = "all_shards: true",
       .reply = R"(shards {shard_id: 2 latest_replicated_version: 5 applied_version: 4
                           last_applied_at_us: -6 last_error: "e"}
                   shards {shard_id: 1 latest_replicated_version: 1
                           applied_version: 9223372036854775808})",
       .answer = R"({"any_stale": true, "stale_shard_ids": [2], "shards": [
           {"shard_id": 2, "latest_replicated_version": 5, "applied_version": 4,
            "last_applied_at_us": -6, "last_error": "e", "stale": true},
           {"shard_id": 1, "latest_replicated_version": 1, "applied_version": 9223372036854775808,
            "last_applied_at_us": 0, "last_error": "", "stale": false}]})"},
      {.tool = "config_propagation",
       .arguments = R"({"group_id": "g", "shard_id": 7})",
       .method = "AdminInspectService/GetConfigPropagation",
       .command = "/admin",
       .request = "shard_id: 7",
       .reply = "shards {}",
       .answer = R"({"any_stale": false, "stale_shard_ids": [], "shards": [
           {"shard_id": 0, "latest_replicated_version": 0, "applied_version": 0,
            "last_applied_at_us": 0, "last_error": "", "stale": false}]})"},
  });
}

}  // namespace
}  // namespace corvenna
