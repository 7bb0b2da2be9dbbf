#include "src/tools/live/packs/diff.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_diff(PackDiffArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_diff is not built yet");
}

}  // namespace corvenna
