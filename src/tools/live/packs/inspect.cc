#include "src/tools/live/packs/inspect.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_inspect(PackInspectArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_inspect is not built yet");
}

}  // namespace corvenna
