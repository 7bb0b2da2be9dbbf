#include "src/tools/live/admin.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::group_stats(GroupStatsArgs /*args*/) {
  co_return error_result(ToolError::Local, "group_stats is not built yet");
}

Task<ToolOutcome> LiveTools::pipeline_status(PipelineStatusArgs /*args*/) {
  co_return error_result(ToolError::Local, "pipeline_status is not built yet");
}

Task<ToolOutcome> LiveTools::config_propagation(ConfigPropagationArgs /*args*/) {
  co_return error_result(ToolError::Local, "config_propagation is not built yet");
}

}  // namespace corvenna
