#include "src/tools/live/enrichment.h"

#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::enrichment_checkpoints(EnrichmentCheckpointsArgs /*args*/) {
  co_return error_result(ToolError::Local, "enrichment_checkpoints is not built yet");
}

Task<ToolOutcome> LiveTools::replay_enrichment(ReplayEnrichmentArgs /*args*/) {
  co_return error_result(ToolError::Local, "replay_enrichment is not built yet");
}

}  // namespace corvenna
