#include "src/tools/live/episodes.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::add_episode(AddEpisodeArgs /*args*/) {
  co_return error_result(ToolError::Local, "add_episode is not built yet");
}

Task<ToolOutcome> LiveTools::add_document(AddDocumentArgs /*args*/) {
  co_return error_result(ToolError::Local, "add_document is not built yet");
}

}  // namespace corvenna
