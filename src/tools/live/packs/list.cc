#include "src/tools/live/packs/list.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_list(PackListArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_list is not built yet");
}

}  // namespace corvenna
