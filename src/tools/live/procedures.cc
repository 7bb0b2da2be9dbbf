#include "src/tools/live/procedures.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::procedures_find(ProceduresFindArgs /*args*/) {
  co_return error_result(ToolError::Local, "procedures_find is not built yet");
}

Task<ToolOutcome> LiveTools::procedures_report_outcome(ProceduresReportOutcomeArgs /*args*/) {
  co_return error_result(ToolError::Local, "procedures_report_outcome is not built yet");
}

}  // namespace corvenna
