/*
 * Sends the calls of the memory service, each signed with the client's group_id_ as its only
 * argument. Most pass their request to unary(), which keeps request and response in its own frame
 * while attempts run. Document upload and subscription stream instead, so they hand invoke() an
 * operation that can be started afresh for every attempt. The client keeps no result, so whatever
 * ties one call to a later one must be carried by the caller.
 */
#include "sdk/src/client/client.h"
#include "sdk/src/client/document_chunks.h"
#include "sdk/src/client/services.h"

namespace corvenna {

Call<v1::AddEpisodeResponse> CorvennaClient::add_episode(v1::AddEpisodeRequest request) const {
  // The episode itself is not among the signed arguments; the invocation covers the command and
  // the group.
  return unary<v1::AddEpisodeResponse>({MEMORY_SERVICE, "AddEpisode"}, std::move(request));
}

Call<v1::SessionInfo> CorvennaClient::create_session(v1::CreateSessionRequest request) const {
  // The returned SessionInfo is not remembered, and later calls do not pick up the session by
  // themselves.
  return unary<v1::SessionInfo>({MEMORY_SERVICE, "CreateSession"}, std::move(request));
}

Call<v1::SessionInfo> CorvennaClient::close_session(v1::CloseSessionRequest request) const {
  return unary<v1::SessionInfo>({MEMORY_SERVICE, "CloseSession"}, std::move(request));
}

Call<v1::SessionBufferResponse> CorvennaClient::get_session_buffer(
    v1::SessionBufferRequest request) const {
  return unary<v1::SessionBufferResponse>({MEMORY_SERVICE, "GetSessionBuffer"}, std::move(request));
}

Call<v1::MemoryContextResponse> CorvennaClient::get_memory_context(
    v1::MemoryContextRequest request) const {
  return unary<v1::MemoryContextResponse>({MEMORY_SERVICE, "GetMemoryContext"}, std::move(request));
}

Call<v1::WhereLeftOffResponse> CorvennaClient::where_left_off(
    v1::WhereLeftOffRequest request) const {
  // Nothing is cached on this side: asking again signs a new invocation and sends a new request.
  return unary<v1::WhereLeftOffResponse>({MEMORY_SERVICE, "WhereLeftOff"}, std::move(request));
}

Call<v1::ListConflictsResponse> CorvennaClient::list_conflicts(
    v1::ListConflictsRequest request) const {
  return unary<v1::ListConflictsResponse>({MEMORY_SERVICE, "ListConflicts"}, std::move(request));
}

Call<v1::FeedbackResponse> CorvennaClient::feedback(v1::FeedbackRequest request) const {
  return unary<v1::FeedbackResponse>({MEMORY_SERVICE, "Feedback"}, std::move(request));
}

Call<v1::ListGoalsResponse> CorvennaClient::list_goals(v1::ListGoalsRequest request) const {
  return unary<v1::ListGoalsResponse>({MEMORY_SERVICE, "ListGoals"}, std::move(request));
}

Call<v1::GoalInfo> CorvennaClient::upsert_goal(v1::UpsertGoalRequest request) const {
  return unary<v1::GoalInfo>({MEMORY_SERVICE, "UpsertGoal"}, std::move(request));
}

Call<v1::GoalInfo> CorvennaClient::update_goal_status(v1::UpdateGoalStatusRequest request) const {
  return unary<v1::GoalInfo>({MEMORY_SERVICE, "UpdateGoalStatus"}, std::move(request));
}

Call<v1::FindProceduresResponse> CorvennaClient::find_procedures(
    v1::FindProceduresRequest request) const {
  return unary<v1::FindProceduresResponse>({MEMORY_SERVICE, "FindProcedures"}, std::move(request));
}

Call<v1::ProcedureInfo> CorvennaClient::report_procedure_outcome(
    v1::ReportProcedureOutcomeRequest request) const {
  // The outcome travels only in the request. The arguments that are signed stay the same whatever
  // it says.
  return unary<v1::ProcedureInfo>({MEMORY_SERVICE, "ReportProcedureOutcome"}, std::move(request));
}

Call<v1::TreeNode> CorvennaClient::upsert_tree(v1::UpsertTreeRequest request) const {
  return unary<v1::TreeNode>({MEMORY_SERVICE, "UpsertTree"}, std::move(request));
}

Call<v1::TreeNode> CorvennaClient::get_tree(v1::GetTreeRequest request) const {
  return unary<v1::TreeNode>({MEMORY_SERVICE, "GetTree"}, std::move(request));
}

Call<v1::TreeNode> CorvennaClient::add_child(v1::AddChildRequest request) const {
  return unary<v1::TreeNode>({MEMORY_SERVICE, "AddChild"}, std::move(request));
}

Call<v1::TriggerDreamResponse> CorvennaClient::trigger_dream(
    v1::TriggerDreamRequest request) const {
  // Completes with the node's answer to the trigger and does not poll for progress. Callers who
  // want that ask get_dream_status() themselves.
  return unary<v1::TriggerDreamResponse>({MEMORY_SERVICE, "TriggerDream"}, std::move(request));
}

Call<v1::GetDreamStatusResponse> CorvennaClient::get_dream_status(
    v1::GetDreamStatusRequest request) const {
  return unary<v1::GetDreamStatusResponse>({MEMORY_SERVICE, "GetDreamStatus"}, std::move(request));
}

Call<v1::UnsubscribeResponse> CorvennaClient::unsubscribe(v1::UnsubscribeRequest request) const {
  // A separate unary call: it neither closes nor drains a TriggerNotificationStream that the
  // caller still holds.
  return unary<v1::UnsubscribeResponse>({MEMORY_SERVICE, "Unsubscribe"}, std::move(request));
}

Call<v1::PossessionChallenge> CorvennaClient::begin_possession_proof(
    v1::PossessionChallengeRequest request) const {
  // This and complete_possession_proof() are two independent invocations, each with its own nonce.
  // The challenge is not stored between them, so the caller has to build the proof from the one
  // returned here.
  return unary<v1::PossessionChallenge>({MEMORY_SERVICE, "BeginPossessionProof"},
                                        std::move(request));
}

Call<v1::PossessionGrant> CorvennaClient::complete_possession_proof(
    v1::PossessionProof request) const {
  return unary<v1::PossessionGrant>({MEMORY_SERVICE, "CompletePossessionProof"},
                                    std::move(request));
}

Call<v1::AddDocumentResponse> CorvennaClient::add_document(v1::DocumentHeader header,
                                                           Bytes content) const {
  v1::AddDocumentResponse response;
  // Captures by reference are sound because header, content and response live in this coroutine's
  // frame, which is suspended until invoke() has finished.
  const auto upload = [&](Channel& channel, CallHead head) -> Task<StatusResult<void>> {
    // Made anew in each attempt, since a used DocumentChunks has already given up its header and
    // part of its content. A shared one would make a repeated upload start in the middle.
    DocumentChunks chunks(header, content);
    // Awaited here and not just returned, so that chunks stays alive while the channel still pulls
    // messages from it.
    co_return co_await channel.client_streaming(head, chunks, response);
  };
  CO_RETURN_IF_ERROR(co_await invoke({MEMORY_SERVICE, "AddDocument"}, upload));
  co_return response;
}

Call<TriggerNotificationStream> CorvennaClient::subscribe(v1::SubscribeRequest request) const {
  std::unique_ptr<ResponseStream> responses;
  // The operation ends as soon as the stream is open, so only the opening can be repeated, for
  // instance after missing delegations were uploaded. Reading takes place later, outside invoke().
  const auto open = [&](Channel& channel, CallHead head) -> Task<StatusResult<void>> {
    ASSIGN_OR_CO_RETURN(responses, co_await channel.server_streaming(head, request));
    co_return StatusResult<void>();
  };
  CO_RETURN_IF_ERROR(co_await invoke({MEMORY_SERVICE, "Subscribe"}, open));
  // Ownership of the open stream passes to the result, which holds no reference to this client.
  co_return TriggerNotificationStream(std::move(responses));
}

}  // namespace corvenna
