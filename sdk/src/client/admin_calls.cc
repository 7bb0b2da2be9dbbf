/*
 * Sends the administrative calls as signed unary invocations. Where the group is taken from the
 * request, the invocation names that group and not the client's own; the remaining calls fall back
 * on group_id_.
 */
#include "sdk/src/client/client.h"
#include "sdk/src/client/services.h"

namespace corvenna {

Call<v1::ReplayEnrichmentResponse> CorvennaClient::replay_enrichment(
    v1::ReplayEnrichmentRequest request) const {
  // Built in a statement of its own, because function arguments are evaluated in no fixed order:
  // inside the call below, the request might already be moved from when its group id is read.
  InvocationArgs args = {group_arg(request.group_id())};
  return unary<v1::ReplayEnrichmentResponse>({ADMIN_SERVICE, "ReplayEnrichment"},
                                             std::move(request), std::move(args));
}

Call<v1::GroupStats> CorvennaClient::get_group_stats(v1::GetGroupStatsRequest request) const {
  InvocationArgs args = {group_arg(request.group_id())};
  return unary<v1::GroupStats>({ADMIN_INSPECT_SERVICE, "GetGroupStats"}, std::move(request),
                               std::move(args));
}

Call<v1::PipelineStatusList> CorvennaClient::get_pipeline_status(
    v1::GetPipelineStatusRequest request) const {
  // Without explicit arguments, unary() signs the client's group_id_ as the only one.
  return unary<v1::PipelineStatusList>({ADMIN_INSPECT_SERVICE, "GetPipelineStatus"},
                                       std::move(request));
}

Call<v1::ConfigPropagationList> CorvennaClient::get_config_propagation(
    v1::GetConfigPropagationRequest request) const {
  return unary<v1::ConfigPropagationList>({ADMIN_INSPECT_SERVICE, "GetConfigPropagation"},
                                          std::move(request));
}

Call<v1::EnrichmentCheckpointList> CorvennaClient::list_enrichment_checkpoints(
    v1::ListEnrichmentCheckpointsRequest request) const {
  // Names the requested group, which may differ from the one the client was built with.
  InvocationArgs args = {group_arg(request.group_id())};
  return unary<v1::EnrichmentCheckpointList>({ADMIN_INSPECT_SERVICE, "ListEnrichmentCheckpoints"},
                                             std::move(request), std::move(args));
}

}  // namespace corvenna
