#include "src/tools/live/dreams.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::trigger_dream(TriggerDreamArgs /*args*/) {
  co_return error_result(ToolError::Local, "trigger_dream is not built yet");
}

Task<ToolOutcome> LiveTools::dream_status(DreamStatusArgs /*args*/) {
  co_return error_result(ToolError::Local, "dream_status is not built yet");
}

}  // namespace corvenna
