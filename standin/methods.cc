/*
 * Builds the table that ties each service and method name to the function that serves it. Where a
 * handler makes one response, that function admits the call, which reads and checks all its
 * requests, then locks the node, runs the handler, unlocks and writes. Methods without a handler,
 * made by always_empty and refused, still admit the call first. Subscribe, Put and GetRouting have
 * serving functions of their own. Errors are returned and not written, and the server makes them
 * the status of the call.
 */
#include "standin/methods.h"

#include "corvenna/v1/routing.pb.h"
#include "sdk/src/client/services.h"
#include "standin/handlers.h"
#include "standin/requests.h"

namespace corvenna::standin {
namespace {

// Only a success writes a message. An error goes back to the server, which turns it into the gRPC
// status, so a failed call carries no response.
template <class Response>
StatusResult<void> respond(Exchange& exchange, const StatusResult<Response>& response) {
  if (!response) return std::unexpected(response.error());
  exchange.write(*response);
  return {};
}

/// A signed method with one response, which `answer` makes of the requests while it has the node.
template <class Request, class Answer>
Serve answered_by(Answer answer) {
  return [answer](Node& node, std::string_view method, Exchange& exchange) -> StatusResult<void> {
    // The whole call is read here, before enter takes the node's lock, so a client that sends
    // slowly does not hold up the others.
    ASSIGN_OR_RETURN(const auto call, admit<Request>(node.gate(), method, exchange));
    Context context = node.enter(call.caller);
    const auto response = answer(context, Upload<Request>(call.requests));
    // Writing may wait on the client, so the node is freed first. This works because the response
    // is a message of its own and not a reference into the group.
    context.lock.unlock();
    return respond(exchange, response);
  };
}

// Request and Response are deduced from the handler's signature, so a table row needs only its
// name. There is a front() because read_requests refuses a call without messages. Further messages
// must pass the gate too, but are not handed on.
template <class Response, class Request>
Serve unary(StatusResult<Response> (*handler)(Context&, const Request&)) {
  return answered_by<Request>([handler](Context& context, Upload<Request> requests) {
    return handler(context, requests.front());
  });
}

// A handler that takes the whole Upload already has the shape that answered_by calls, so it needs
// no adapter. Its span points into the admitted call, which outlives the handler.
template <class Response, class Chunk>
Serve upload(StatusResult<Response> (*handler)(Context&, Upload<Chunk>)) {
  return answered_by<Chunk>(handler);
}

/// For a method whose true answer here is an empty list, or "no".
template <class Request, class Response>
Serve always_empty() {
  // A default StatusResult holds a default message and not an error, so the client sees a call
  // that succeeded.
  return answered_by<Request>([](Context&, Upload<Request>) { return StatusResult<Response>(); });
}

/// For a method that needs what only a real cluster has.
template <class Request>
Serve refused(StatusCode code, std::string_view lack) {
  const Status status{code, fmt::format("the stand-in {}; that needs a real cluster", lack)};
  return [status](Node& node, std::string_view method, Exchange& exchange) -> StatusResult<void> {
    // Admission comes first, so a call that the gate turns away gets the gate's error and not this
    // status. The node is never entered.
    RETURN_IF_ERROR(admit<Request>(node.gate(), method, exchange));
    return std::unexpected(status);
  };
}

// Does not use answered_by, which writes a single response after its handler has returned. Here
// the exchange goes to subscribe along with the locked context, and the call lasts until subscribe
// returns.
StatusResult<void> serve_subscribe(Node& node, std::string_view method, Exchange& exchange) {
  ASSIGN_OR_RETURN(const auto call, admit<v1::SubscribeRequest>(node.gate(), method, exchange));
  Context context = node.enter(call.caller);
  return subscribe(context, call.requests.front(), exchange);
}

// Reads with read_requests and not with admit, so no invocation is asked for. Only the first
// message is put.
StatusResult<void> serve_put(Node& node, std::string_view, Exchange& exchange) {
  ASSIGN_OR_RETURN(const auto requests, read_requests<v1::PutDelegationsRequest>(exchange));
  return respond(exchange, node.gate().put(requests.front()));
}

/// A table without a leader keeps the client at the address it has.
StatusResult<void> serve_routing(Node&, std::string_view, Exchange& exchange) {
  // Nothing in the request is used, but reading it still gives an error for one that is absent or
  // does not decode.
  RETURN_IF_ERROR(read_requests<v1::GetRoutingRequest>(exchange));
  exchange.write(v1::RoutingTable());
  return {};
}

}  // namespace

std::span<const Method> methods() {
  using enum StatusCode;
  constexpr std::string_view OPAQUE = "cannot look inside a pack";
  // Built on the first call and kept until the program ends. The gRPC service keeps references to
  // the entries and calls through them later, so the table must neither be local to one call nor
  // change afterwards.
  static const std::vector<Method> table = {
      {"MetaService", "GetRouting", serve_routing},
      {DELEGATION_SERVICE, "Put", serve_put},

      {MEMORY_SERVICE, "AddEpisode", unary(add_episode)},
      {MEMORY_SERVICE, "CreateSession", unary(create_session)},
      {MEMORY_SERVICE, "CloseSession", unary(close_session)},
      {MEMORY_SERVICE, "GetSessionBuffer", unary(get_session_buffer)},
      {MEMORY_SERVICE, "GetMemoryContext", unary(get_memory_context)},
      {MEMORY_SERVICE, "WhereLeftOff", unary(where_left_off)},
      {MEMORY_SERVICE, "AddDocument", upload(add_document)},
      {MEMORY_SERVICE, "BeginPossessionProof", unary(begin_possession_proof)},
      {MEMORY_SERVICE, "CompletePossessionProof", unary(complete_possession_proof)},
      {MEMORY_SERVICE, "ListGoals", unary(list_goals)},
      {MEMORY_SERVICE, "UpsertGoal", unary(upsert_goal)},
      {MEMORY_SERVICE, "UpdateGoalStatus", unary(update_goal_status)},
      {MEMORY_SERVICE, "UpsertTree", unary(upsert_tree)},
      {MEMORY_SERVICE, "GetTree", unary(get_tree)},
      {MEMORY_SERVICE, "AddChild", unary(add_child)},
      {MEMORY_SERVICE, "TriggerDream", unary(trigger_dream)},
      {MEMORY_SERVICE, "GetDreamStatus", unary(get_dream_status)},
      {MEMORY_SERVICE, "Subscribe", serve_subscribe},
      {MEMORY_SERVICE, "Unsubscribe", unary(unsubscribe)},
      {MEMORY_SERVICE, "Feedback", always_empty<v1::FeedbackRequest, v1::FeedbackResponse>()},
      {MEMORY_SERVICE, "ListConflicts",
       always_empty<v1::ListConflictsRequest, v1::ListConflictsResponse>()},
      {MEMORY_SERVICE, "FindProcedures",
       always_empty<v1::FindProceduresRequest, v1::FindProceduresResponse>()},
      {MEMORY_SERVICE, "ReportProcedureOutcome",
       refused<v1::ReportProcedureOutcomeRequest>(NotFound, "learns no procedures")},

      {QUERY_SERVICE, "Search", unary(search)},
      {QUERY_SERVICE, "ExecuteCypher", refused<v1::CypherRequest>(Unimplemented, "runs no Cypher")},
      {QUERY_SERVICE, "Generate",
       refused<v1::GenerateRequest>(FailedPrecondition, "has no language model")},

      {PACK_SERVICE, "InstallPack", upload(install_pack)},
      {PACK_SERVICE, "ListPacks", unary(list_packs)},
      {PACK_SERVICE, "MountPack", unary(mount_pack)},
      {PACK_SERVICE, "UnmountPack", unary(unmount_pack)},
      {PACK_SERVICE, "PrepareMountUpdate", unary(prepare_mount_update)},
      {PACK_SERVICE, "ConfirmMountUpdate", unary(confirm_mount_update)},
      {PACK_SERVICE, "InspectPack", refused<v1::PackChunk>(Unimplemented, OPAQUE)},
      {PACK_SERVICE, "DiffPacks", refused<v1::DiffPacksRequest>(Unimplemented, OPAQUE)},
      {PACK_SERVICE, "ForkPack", refused<v1::ForkPackRequest>(Unimplemented, OPAQUE)},
      {PACK_SERVICE, "InstallPackFromUrl",
       refused<v1::InstallPackFromUrlRequest>(Unimplemented, "fetches no URL")},

      {ADMIN_SERVICE, "ReplayEnrichment", unary(replay_enrichment)},
      {ADMIN_INSPECT_SERVICE, "GetGroupStats", unary(get_group_stats)},
      {ADMIN_INSPECT_SERVICE, "GetPipelineStatus", unary(get_pipeline_status)},
      {ADMIN_INSPECT_SERVICE, "GetConfigPropagation", unary(get_config_propagation)},
      {ADMIN_INSPECT_SERVICE, "ListEnrichmentCheckpoints", unary(list_enrichment_checkpoints)},
  };
  return table;
}

}  // namespace corvenna::standin
