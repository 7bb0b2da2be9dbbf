#include "src/tools/live/search.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::search(SearchArgs /*args*/) {
  co_return error_result(ToolError::Local, "search is not built yet");
}

}  // namespace corvenna
