#include "src/tools/live/sessions.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::session_create(SessionCreateArgs /*args*/) {
  co_return error_result(ToolError::Local, "session_create is not built yet");
}

Task<ToolOutcome> LiveTools::session_close(SessionCloseArgs /*args*/) {
  co_return error_result(ToolError::Local, "session_close is not built yet");
}

Task<ToolOutcome> LiveTools::session_buffer(SessionBufferArgs /*args*/) {
  co_return error_result(ToolError::Local, "session_buffer is not built yet");
}

Task<ToolOutcome> LiveTools::where_left_off(WhereLeftOffArgs /*args*/) {
  co_return error_result(ToolError::Local, "where_left_off is not built yet");
}

}  // namespace corvenna
