#include "src/tools/live/context.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::memory_context(MemoryContextArgs /*args*/) {
  co_return error_result(ToolError::Local, "memory_context is not built yet");
}

}  // namespace corvenna
