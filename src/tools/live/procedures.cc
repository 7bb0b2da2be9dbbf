/*
 * Finds a group's procedures and reports outcomes against them. Both tools make a client for the
 * group, send one request and render procedures in the same shape. The hex `procedure_uuid` in a
 * listing is the form the report tool decodes. A caller can therefore pass it straight back.
 */
#include "src/tools/live/procedures.h"

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

Json procedure_info_json(const v1::ProcedureInfo& procedure) {
  return json_object({
      {"failure_count", procedure.failure_count()},
      {"procedure_uuid", hex_encode(procedure.procedure_uuid())},
      {"success_count", procedure.success_count()},
      {"supporting_facts", json_array(procedure.supporting_facts())},
      {"title", procedure.title()},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::procedures_find(ProceduresFindArgs args) {
  // Made first, since `args.group_id` is moved into the request below.
  const auto client = group_client(args.group_id);

  v1::FindProceduresRequest request;
  request.set_group_id(std::move(args.group_id));
  // An absent query is sent as empty text, which means no filter, and an absent limit is sent as
  // 0, which selects the server default.
  request.set_query(args.query.value_or(""));
  request.set_limit(args.limit.value_or(0));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.find_procedures(std::move(request)));
  co_return json_object({{"procedures", json_array(response.procedures(), procedure_info_json)}});
}

Task<ToolOutcome> LiveTools::procedures_report_outcome(ProceduresReportOutcomeArgs args) {
  // Decoded before the client is made, so a malformed uuid is reported as an argument error with
  // nothing sent.
  ASSIGN_OR_CO_RETURN(auto uuid, decode_uuid("procedure_uuid", args.procedure_uuid));
  const auto client = group_client(args.group_id);

  v1::ReportProcedureOutcomeRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_procedure_uuid(std::move(uuid));
  request.set_success(args.success);

  ASSIGN_OR_CO_RETURN(const auto procedure,
                      co_await client.report_procedure_outcome(std::move(request)));
  // The reply is the procedure itself, so the caller sees its success and failure counts without a
  // second lookup.
  co_return procedure_info_json(procedure);
}

}  // namespace corvenna
