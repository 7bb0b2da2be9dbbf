/*
 * Answers administrative queries from the in-memory group of the calling context. The statistics
 * are read off the sizes of its containers, and the checkpoints are a paged view of its episodes.
 * The three queries that name a shard go through check_shard before they build a reply. None of
 * these handlers changes the group.
 */
#include <algorithm>

#include "standin/handlers.h"
#include "standin/page.h"

// The node is one shard, number 0. It enriches nothing, so every episode stays pending.

namespace corvenna::standin {
namespace {

// An empty result means success, so RETURN_IF_ERROR lets the handler go on.
StatusResult<void> check_shard(std::uint32_t shard_id) {
  if (shard_id == 0) return {};
  return refusal(StatusCode::NotFound, "the stand-in hosts only shard 0");
}

}  // namespace

StatusResult<v1::GroupStats> get_group_stats(Context& context, const v1::GetGroupStatsRequest&) {
  const Group& group = context.group;
  v1::GroupStats stats;
  stats.set_group_id(group.id);
  stats.set_element_count(group.episodes.size() + group.sessions.size() + group.documents.size() +
                          group.goals.size() + group.tree_places.size());
  // The only edges are those from a tree's nodes to their parents.
  stats.set_edge_count(group.tree_places.size() - group.trees.size());
  stats.set_subscription_count(group.subscriptions.size());
  stats.set_dream_queue_depth(group.dream_jobs.size());
  // No episode ever leaves the pending state, so the queue is as long as the list.
  stats.set_enrich_queue_depth(group.episodes.size());
  if (!group.episodes.empty()) {
    // Taking the front as the oldest relies on episodes being kept in order of time. For an empty
    // group the field stays unset.
    stats.set_oldest_pending_us(group.episodes.front().turn.message().last_touch_us());
  }
  return stats;
}

StatusResult<v1::PipelineStatusList> get_pipeline_status(
    Context&, const v1::GetPipelineStatusRequest& request) {
  RETURN_IF_ERROR(check_shard(request.shard_id()));
  v1::PipelineStatusList list;
  v1::PipelineStatusInfo& shard = *list.add_shards();
  shard.set_gated(true);
  shard.set_reason("the stand-in enriches nothing; that needs a real cluster");
  return list;
}

StatusResult<v1::ConfigPropagationList> get_config_propagation(
    Context&, const v1::GetConfigPropagationRequest& request) {
  RETURN_IF_ERROR(check_shard(request.shard_id()));
  v1::ConfigPropagationList list;
  // No configuration ever arrives, so both versions are 0.
  list.add_shards();
  return list;
}

StatusResult<v1::EnrichmentCheckpointList> list_enrichment_checkpoints(
    Context& context, const v1::ListEnrichmentCheckpointsRequest& request) {
  RETURN_IF_ERROR(check_shard(request.shard_id()));
  const auto& episodes = context.group.episodes;
  // A token or size that page_of refuses ends the call here. The page is a half-open range, so its
  // end is not itself listed.
  ASSIGN_OR_RETURN(const Page page,
                   page_of(episodes.size(), request.page_token(), request.page_size()));
  v1::EnrichmentCheckpointList list;
  for (std::size_t index = page.begin; index < page.end; ++index) {
    const Episode& episode = episodes[index];
    v1::EnrichmentCheckpointInfo& checkpoint = *list.add_checkpoints();
    checkpoint.set_episode_uuid(episode.uuid);
    checkpoint.set_session_uuid(episode.session_uuid);
    checkpoint.set_seq(episode.turn.seq());
    checkpoint.set_group_id(context.group.id);
    checkpoint.set_state(v1::ENRICH_STATE_PENDING);
  }
  list.set_next_page_token(page.next_token);
  return list;
}

StatusResult<v1::ReplayEnrichmentResponse> replay_enrichment(
    Context& context, const v1::ReplayEnrichmentRequest& request) {
  // The stored uuid is rendered as hyphenated text for the comparison, and the requested one has
  // its case folded so that its spelling in capitals does not matter.
  const std::string wanted = fold_case(request.episode_uuid());
  const auto is_wanted = [&](const Episode& episode) { return hyphenated(episode.uuid) == wanted; };
  if (std::ranges::none_of(context.group.episodes, is_wanted)) {
    return refusal(StatusCode::NotFound, "the group has no such episode");
  }
  // No stage has run, so none is outdated.
  v1::ReplayEnrichmentResponse response;
  response.set_rewound_to(v1::ENRICH_STATE_PENDING);
  // The flag is only echoed: with or without it, no episode is touched.
  response.set_dry_run(request.dry_run());
  return response;
}

}  // namespace corvenna::standin
