/*
 * Declares the functions that do the work of the signed methods, grouped by the source file that
 * defines them. Most take the Context and a request and return their one response or a status;
 * methods.cc wraps these so that the call is admitted and the node locked before the handler runs,
 * and the lock released before the response is written. subscribe is given the Exchange as well,
 * because it writes its responses itself. notify_subscribers takes a Group directly and has no row
 * in the method table, so its caller must already hold the node's lock.
 */
#pragma once

#include <span>

#include "base/result.h"
#include "corvenna/v1/admin.pb.h"
#include "corvenna/v1/memory.pb.h"
#include "corvenna/v1/query.pb.h"
#include "standin/exchange.h"
#include "standin/node.h"
#include "standin/refusal.h"

// The answers to the signed methods. A handler runs only once the gate has passed its request.

namespace corvenna::standin {

/// The messages of a client's stream: all of them, and at least one.
template <class Chunk>
using Upload = std::span<const Chunk>;

// sessions.cc
StatusResult<v1::AddEpisodeResponse> add_episode(Context&, const v1::AddEpisodeRequest&);
StatusResult<v1::SessionInfo> create_session(Context&, const v1::CreateSessionRequest&);
StatusResult<v1::SessionInfo> close_session(Context&, const v1::CloseSessionRequest&);
StatusResult<v1::SessionBufferResponse> get_session_buffer(Context&,
                                                           const v1::SessionBufferRequest&);
StatusResult<v1::MemoryContextResponse> get_memory_context(Context&,
                                                           const v1::MemoryContextRequest&);

// retrieval.cc
StatusResult<v1::SearchResponse> search(Context&, const v1::SearchRequest&);
// Goes by position alone: the newest episodes come first, and no query is matched.
StatusResult<v1::WhereLeftOffResponse> where_left_off(Context&, const v1::WhereLeftOffRequest&);

// documents.cc
StatusResult<v1::AddDocumentResponse> add_document(Context&, Upload<v1::AddDocumentChunk>);
StatusResult<v1::PossessionChallenge> begin_possession_proof(Context&,
                                                             const v1::PossessionChallengeRequest&);
StatusResult<v1::PossessionGrant> complete_possession_proof(Context&, const v1::PossessionProof&);

// goals.cc
StatusResult<v1::ListGoalsResponse> list_goals(Context&, const v1::ListGoalsRequest&);
// Creates or overwrites by goal id. Title, status and attributes are all replaced, so one left
// unset in the request is cleared on an existing goal.
StatusResult<v1::GoalInfo> upsert_goal(Context&, const v1::UpsertGoalRequest&);
// Unlike upsert_goal this never creates a goal: an unknown uuid is NotFound.
StatusResult<v1::GoalInfo> update_goal_status(Context&, const v1::UpdateGoalStatusRequest&);

// trees.cc
StatusResult<v1::TreeNode> upsert_tree(Context&, const v1::UpsertTreeRequest&);
StatusResult<v1::TreeNode> get_tree(Context&, const v1::GetTreeRequest&);
StatusResult<v1::TreeNode> add_child(Context&, const v1::AddChildRequest&);

// dreams.cc
StatusResult<v1::TriggerDreamResponse> trigger_dream(Context&, const v1::TriggerDreamRequest&);
StatusResult<v1::GetDreamStatusResponse> get_dream_status(Context&,
                                                          const v1::GetDreamStatusRequest&);

// subscriptions.cc
/// Lasts until the subscription ends or its caller goes. Unlocks the node to wait and to write.
StatusResult<void> subscribe(Context&, const v1::SubscribeRequest&, Exchange&);
StatusResult<v1::UnsubscribeResponse> unsubscribe(Context&, const v1::UnsubscribeRequest&);
void notify_subscribers(Group&, const Episode&);

// packs.cc
StatusResult<v1::InstalledPack> install_pack(Context&, Upload<v1::PackChunk>);
StatusResult<v1::ListPacksResponse> list_packs(Context&, const v1::ListPacksRequest&);
// The pack must have been installed first. Mounting it again replaces the settings of the earlier
// mount.
StatusResult<v1::PackMount> mount_pack(Context&, const v1::MountPackRequest&);
// Removes only the mount. The pack stays installed and can be mounted again.
StatusResult<v1::UnmountPackResponse> unmount_pack(Context&, const v1::UnmountPackRequest&);
// The first of two steps: the digest and the token that it returns must both be sent to
// confirm_mount_update. The mounts are left as they are.
StatusResult<v1::PackUpdatePreview> prepare_mount_update(Context&,
                                                         const v1::PrepareMountUpdateRequest&);
// Uses up the token, so sending the same confirmation twice fails the second time with
// FailedPrecondition.
StatusResult<v1::PackMount> confirm_mount_update(Context&, const v1::ConfirmMountUpdateRequest&);

// admin.cc
StatusResult<v1::GroupStats> get_group_stats(Context&, const v1::GetGroupStatsRequest&);
StatusResult<v1::PipelineStatusList> get_pipeline_status(Context&,
                                                         const v1::GetPipelineStatusRequest&);
StatusResult<v1::ConfigPropagationList> get_config_propagation(
    Context&, const v1::GetConfigPropagationRequest&);
StatusResult<v1::EnrichmentCheckpointList> list_enrichment_checkpoints(
    Context&, const v1::ListEnrichmentCheckpointsRequest&);
StatusResult<v1::ReplayEnrichmentResponse> replay_enrichment(Context&,
                                                             const v1::ReplayEnrichmentRequest&);

}  // namespace corvenna::standin
