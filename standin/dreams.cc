#include "standin/handlers.h"

// Jobs are queued and can be looked up. Nothing here runs them, so they stay pending.

namespace corvenna::standin {

StatusResult<v1::TriggerDreamResponse> trigger_dream(Context& context,
                                                     const v1::TriggerDreamRequest& request) {
  if (!v1::DreamOp_IsValid(request.op())) {
    return refusal(StatusCode::InvalidArgument, "the dream operation is unknown");
  }
  v1::TriggerDreamResponse response;
  response.set_job_uuid(context.group.new_uuid());
  response.set_state(v1::DREAM_STATE_PENDING);
  context.group.dream_jobs.insert(response.job_uuid());
  return response;
}

StatusResult<v1::GetDreamStatusResponse> get_dream_status(
    Context& context, const v1::GetDreamStatusRequest& request) {
  v1::GetDreamStatusResponse response;
  response.set_found(context.group.dream_jobs.contains(request.job_uuid()));
  response.set_state(v1::DREAM_STATE_PENDING);
  return response;
}

}  // namespace corvenna::standin
