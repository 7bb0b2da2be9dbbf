#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "corvenna/v1/admin.pb.h"
#include "corvenna/v1/memory.pb.h"
#include "corvenna/v1/pack.pb.h"
#include "corvenna/v1/query.pb.h"
#include "sdk/src/client/notification_stream.h"
#include "sdk/src/delegations/delegation_store.h"
#include "sdk/src/error/error.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/transport/transport.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna {

/// A remote call under way.
template <class Response>
using Call = Task<SdkResult<Response>>;

using InvocationArgs = std::vector<InvocationArg>;

/// The argument "group_id", which every invocation has.
InvocationArg group_arg(std::string_view group_id);

/// Makes remote calls on behalf of one subject. Cheap to build: one serves one tool call.
///
/// A call signs one invocation, which every attempt sends. If the node lacks the cited delegations
/// they are uploaded and the call is repeated, once. The client must outlive its calls; they may
/// run at the same time, but not while cite_grant() does. Aborting a call's task cancels it.
class CorvennaClient {
 public:
  /// `transport` and `signer` must outlive the client. The replies of its calls wait in `replies`
  /// while the output that the answers go to holds them back, if there is one.
  CorvennaClient(Transport& transport, const CorvennaSigner& signer, CorvennaDid audience_did,
                 CorvennaDid subject_did, std::string group_id,
                 std::shared_ptr<ReplyGate::Output> replies = nullptr);

  std::string issuer_did() const;

  /// Adds `grant` to the proofs of later calls, once, unless it is not intact.
  SdkResult<void> cite_grant(SharedGrant grant);

  /// Uploads delegations. This call alone carries no invocation.
  Call<v1::PutDelegationsResponse> put_delegations(
      std::vector<v1::DelegationEnvelope> delegations) const;

  // MemoryService
  Call<v1::AddEpisodeResponse> add_episode(v1::AddEpisodeRequest request) const;
  Call<v1::SessionInfo> create_session(v1::CreateSessionRequest request) const;
  Call<v1::SessionInfo> close_session(v1::CloseSessionRequest request) const;
  Call<v1::SessionBufferResponse> get_session_buffer(v1::SessionBufferRequest request) const;
  Call<v1::MemoryContextResponse> get_memory_context(v1::MemoryContextRequest request) const;
  Call<v1::WhereLeftOffResponse> where_left_off(v1::WhereLeftOffRequest request) const;
  Call<v1::ListConflictsResponse> list_conflicts(v1::ListConflictsRequest request) const;
  Call<v1::FeedbackResponse> feedback(v1::FeedbackRequest request) const;
  Call<v1::ListGoalsResponse> list_goals(v1::ListGoalsRequest request) const;
  Call<v1::GoalInfo> upsert_goal(v1::UpsertGoalRequest request) const;
  Call<v1::GoalInfo> update_goal_status(v1::UpdateGoalStatusRequest request) const;
  Call<v1::FindProceduresResponse> find_procedures(v1::FindProceduresRequest request) const;
  Call<v1::ProcedureInfo> report_procedure_outcome(v1::ReportProcedureOutcomeRequest request) const;
  Call<v1::TreeNode> upsert_tree(v1::UpsertTreeRequest request) const;
  Call<v1::TreeNode> get_tree(v1::GetTreeRequest request) const;
  Call<v1::TreeNode> add_child(v1::AddChildRequest request) const;
  Call<v1::TriggerDreamResponse> trigger_dream(v1::TriggerDreamRequest request) const;
  Call<v1::GetDreamStatusResponse> get_dream_status(v1::GetDreamStatusRequest request) const;
  Call<v1::UnsubscribeResponse> unsubscribe(v1::UnsubscribeRequest request) const;
  Call<v1::PossessionChallenge> begin_possession_proof(
      v1::PossessionChallengeRequest request) const;
  Call<v1::PossessionGrant> complete_possession_proof(v1::PossessionProof request) const;

  /// Streams `header`, then `content` in chunks. Every attempt sends all of it.
  Call<v1::AddDocumentResponse> add_document(v1::DocumentHeader header, Bytes content) const;

  /// Returns once the node has accepted the call. Nothing after that is retried.
  Call<TriggerNotificationStream> subscribe(v1::SubscribeRequest request) const;

  // QueryService
  Call<v1::SearchResponse> search(v1::SearchRequest request) const;
  Call<v1::CypherResponse> execute_cypher(v1::CypherRequest request) const;
  Call<v1::GenerateResponse> generate(v1::GenerateRequest request) const;

  // AdminService and AdminInspectService
  Call<v1::ReplayEnrichmentResponse> replay_enrichment(v1::ReplayEnrichmentRequest request) const;
  Call<v1::GroupStats> get_group_stats(v1::GetGroupStatsRequest request) const;
  Call<v1::PipelineStatusList> get_pipeline_status(v1::GetPipelineStatusRequest request) const;
  Call<v1::ConfigPropagationList> get_config_propagation(
      v1::GetConfigPropagationRequest request) const;
  Call<v1::EnrichmentCheckpointList> list_enrichment_checkpoints(
      v1::ListEnrichmentCheckpointsRequest request) const;

  // PackService; its two uploads are in sdk/src/pack.
  Call<v1::ListPacksResponse> list_packs(v1::ListPacksRequest request) const;
  Call<v1::PackDiff> diff_packs(v1::DiffPacksRequest request) const;
  Call<v1::PackMount> mount_pack(v1::MountPackRequest request) const;
  Call<v1::UnmountPackResponse> unmount_pack(v1::UnmountPackRequest request) const;
  Call<v1::PackUpdatePreview> prepare_mount_update(v1::PrepareMountUpdateRequest request) const;
  Call<v1::PackMount> confirm_mount_update(v1::ConfirmMountUpdateRequest request) const;
  Call<v1::InstalledPack> install_pack_from_url(v1::InstallPackFromUrlRequest request) const;
  Call<v1::ForkPackResponse> fork_pack(v1::ForkPackRequest request) const;

  /// One attempt at a call. It keeps the response itself.
  using Operation = std::function<Task<StatusResult<void>>(Channel&, CallHead)>;

  /// The road of every signed call.
  Call<void> invoke_with_args(Rpc rpc, InvocationArgs args, Operation operation) const;

  /// As invoke_with_args(), with the client's group id for the only argument.
  Call<void> invoke(Rpc rpc, Operation operation) const;

 private:
  template <class Response, class Request>
  Call<Response> unary(Rpc rpc, Request request, InvocationArgs args) const {
    Response response;
    CO_RETURN_IF_ERROR(co_await invoke_with_args(
        rpc, std::move(args),
        [&](Channel& channel, CallHead head) { return channel.unary(head, request, response); }));
    co_return response;
  }

  template <class Response, class Request>
  Call<Response> unary(Rpc rpc, Request request) const {
    return unary<Response>(rpc, std::move(request), {group_arg(group_id_)});
  }

  Call<void> push_cited_proofs() const;

  Transport& transport_;
  const CorvennaSigner& signer_;
  CorvennaDid audience_did_;
  CorvennaDid subject_did_;
  std::string group_id_;
  std::shared_ptr<ReplyGate::Output> replies_;
  std::vector<Cid> cited_;
  DelegationStore delegation_store_;
};

}  // namespace corvenna
