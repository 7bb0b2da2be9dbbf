#include "src/tools/live/trees.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::tree_get(TreeGetArgs /*args*/) {
  co_return error_result(ToolError::Local, "tree_get is not built yet");
}

Task<ToolOutcome> LiveTools::tree_upsert(TreeUpsertArgs /*args*/) {
  co_return error_result(ToolError::Local, "tree_upsert is not built yet");
}

Task<ToolOutcome> LiveTools::tree_add_child(TreeAddChildArgs /*args*/) {
  co_return error_result(ToolError::Local, "tree_add_child is not built yet");
}

}  // namespace corvenna
