#include "src/tools/live/packs/mount.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_mount(PackMountArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_mount is not built yet");
}

Task<ToolOutcome> LiveTools::pack_unmount(PackUnmountArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_unmount is not built yet");
}

Task<ToolOutcome> LiveTools::pack_update(PackUpdateArgs /*args*/) {
  co_return error_result(ToolError::Local, "pack_update is not built yet");
}

}  // namespace corvenna
