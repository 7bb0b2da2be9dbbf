#include "src/tools/live/packs/fork.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_fork(PackForkArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_fork is not built yet");
}

}  // namespace corvenna
