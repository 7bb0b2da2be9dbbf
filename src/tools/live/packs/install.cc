#include "src/tools/live/packs/install.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_install(PackInstallArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_install is not built yet");
}

}  // namespace corvenna
