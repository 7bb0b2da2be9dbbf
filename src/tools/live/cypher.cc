#include "src/tools/live/cypher.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::execute_cypher(ExecuteCypherArgs /*args*/) {
  co_return error_result(ToolError::Local, "execute_cypher is not built yet");
}

}  // namespace corvenna
