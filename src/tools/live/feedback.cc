#include "src/tools/live/feedback.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::feedback(FeedbackArgs /*args*/) {
  co_return error_result(ToolError::Local, "feedback is not built yet");
}

Task<ToolOutcome> LiveTools::list_conflicts(ListConflictsArgs /*args*/) {
  co_return error_result(ToolError::Local, "list_conflicts is not built yet");
}

}  // namespace corvenna
