#include "src/tools/live/generation.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::generate(GenerateArgs /*args*/) {
  co_return error_result(ToolError::Local, "generate is not built yet");
}

}  // namespace corvenna
