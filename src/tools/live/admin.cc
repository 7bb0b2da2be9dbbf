/*
 * Answers three administrative queries about a group or its shards. Each method makes a client for
 * the given group, fills in a request, awaits the reply and turns it into JSON; a failed call ends
 * the method with its error. The two shard reports also pick out the shards that are gated or
 * stale, and derive their "any" flag from that list, so the two cannot disagree.
 */
#include "src/tools/live/admin.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

/// A request for the one shard that is named, or else for all.
template <class Request>
Request shard_request(std::optional<std::uint32_t> shard_id) {
  // An absent id and a given id of 0 both send shard_id 0; only all_shards tells them apart. With
  // 3 the request carries 3 and false, with nothing it carries 0 and true.
  Request request;
  request.set_shard_id(shard_id.value_or(0));
  request.set_all_shards(!shard_id.has_value());
  return request;
}

template <class Shards, class Predicate>
std::vector<std::uint32_t> shard_ids_where(const Shards& shards, Predicate holds) {
  // Keeps the order of the reply, and gives an empty list if no shard qualifies. std::invoke lets
  // callers pass either a plain function or a pointer to a getter of the shard.
  std::vector<std::uint32_t> ids;
  for (const auto& shard : shards) {
    if (std::invoke(holds, shard)) ids.push_back(shard.shard_id());
  }
  return ids;
}

Json group_stats_json(const v1::GroupStats& stats) {
  return json_object({
      {"apply_lag", stats.apply_lag()},
      {"dream_queue_depth", stats.dream_queue_depth()},
      {"edge_count", stats.edge_count()},
      {"element_count", stats.element_count()},
      {"enrich_queue_depth", stats.enrich_queue_depth()},
      {"group_id", stats.group_id()},
      {"oldest_pending_us", stats.oldest_pending_us()},
      {"outbox_depth", stats.outbox_depth()},
      {"shard_id", stats.shard_id()},
      {"subscription_count", stats.subscription_count()},
  });
}

Json pipeline_member_json(const v1::PipelineMemberBuild& member) {
  return json_object({
      {"error", member.error()},
      {"ok", member.ok()},
      {"profile_id", member.profile_id()},
      {"role", member.role()},
  });
}

Json pipeline_status_json(const v1::PipelineStatusInfo& shard) {
  return json_object({
      {"gated", shard.gated()},
      {"members", json_array(shard.members(), pipeline_member_json)},
      {"reason", shard.reason()},
      {"shard_id", shard.shard_id()},
      {"updated_us", shard.updated_us()},
  });
}

bool is_stale(const v1::ConfigPropagationInfo& shard) {
  // A shard that applied version 4 while 5 is the latest replicated one is stale; at 5 and 5 it is
  // not. A last_error alone does not make it stale.
  return shard.applied_version() < shard.latest_replicated_version();
}

Json config_propagation_json(const v1::ConfigPropagationInfo& shard) {
  return json_object({
      {"applied_version", shard.applied_version()},
      {"last_applied_at_us", shard.last_applied_at_us()},
      {"last_error", shard.last_error()},
      {"latest_replicated_version", shard.latest_replicated_version()},
      {"shard_id", shard.shard_id()},
      {"stale", is_stale(shard)},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::group_stats(GroupStatsArgs args) {
  // Has to come before the request is filled, which moves the group id out of `args`.
  const auto client = group_client(args.group_id);

  v1::GetGroupStatsRequest request;
  request.set_group_id(std::move(args.group_id));

  ASSIGN_OR_CO_RETURN(const auto stats, co_await client.get_group_stats(std::move(request)));
  co_return group_stats_json(stats);
}

Task<ToolOutcome> LiveTools::pipeline_status(PipelineStatusArgs args) {
  const auto client = group_client(args.group_id);
  // The group goes into the client alone; the request names only shards.
  auto request = shard_request<v1::GetPipelineStatusRequest>(args.shard_id);

  ASSIGN_OR_CO_RETURN(const auto list, co_await client.get_pipeline_status(std::move(request)));
  // Serves for both the flag and the list of ids, while "shards" below still reports every shard
  // of the reply, gated or not.
  const auto gated = shard_ids_where(list.shards(), &v1::PipelineStatusInfo::gated);
  co_return json_object({
      {"any_gated", !gated.empty()},
      {"gated_shard_ids", json_array(gated)},
      {"shards", json_array(list.shards(), pipeline_status_json)},
  });
}

Task<ToolOutcome> LiveTools::config_propagation(ConfigPropagationArgs args) {
  const auto client = group_client(args.group_id);
  auto request = shard_request<v1::GetConfigPropagationRequest>(args.shard_id);

  ASSIGN_OR_CO_RETURN(const auto list, co_await client.get_config_propagation(std::move(request)));
  // The same is_stale() also fills each shard's "stale" field, so the list and the single entries
  // agree.
  const auto stale = shard_ids_where(list.shards(), is_stale);
  co_return json_object({
      {"any_stale", !stale.empty()},
      {"shards", json_array(list.shards(), config_propagation_json)},
      {"stale_shard_ids", json_array(stale)},
  });
}

}  // namespace corvenna
