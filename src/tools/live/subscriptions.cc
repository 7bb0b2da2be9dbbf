#include "src/tools/live/subscriptions.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::subscribe(SubscribeArgs /*args*/) {
  co_return error_result(ToolError::Local, "subscribe is not built yet");
}

Task<ToolOutcome> LiveTools::poll_triggers(PollTriggersArgs /*args*/) {
  co_return error_result(ToolError::Local, "poll_triggers is not built yet");
}

Task<ToolOutcome> LiveTools::unsubscribe(UnsubscribeArgs /*args*/) {
  co_return error_result(ToolError::Local, "unsubscribe is not built yet");
}

}  // namespace corvenna
