/*
 * Declares the argument records for starting a dream job and for reading its state. The two belong
 * together: the uuid returned by the first call becomes an argument of the second, and both need
 * the group id because it selects the client.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct TriggerDreamArgs {
  std::string group_id;
  // A numeric code, not a name, which the handler casts to the enum; leaving it out is the same as
  // sending 0.
  std::optional<std::int32_t> op;

  static constexpr auto record() {
    using Self = TriggerDreamArgs;
    return Record("TriggerDreamArgs",
                  "Arguments for `trigger_dream` — enqueue an offline-consolidation (dream) job\n"
                  "(`MemoryService.TriggerDream`).",
                  field("group_id", &Self::group_id,
                        "The tenant group the job dreams over — routes to its owner shard."),
                  field("op", &Self::op,
                        "Which dream operation to run, as the `DreamOp` enum code. Omitted ⇒ `0`\n"
                        "(`DREAM_OP_REUSE_SCORER_TRAIN`, the only op wired this milestone)."));
  }
};

struct DreamStatusArgs {
  std::string group_id;
  // Sixteen bytes come to 32 hex characters, the form in which trigger_dream() returns the uuid.
  std::string job_uuid;

  static constexpr auto record() {
    using Self = DreamStatusArgs;
    return Record("DreamStatusArgs",
                  "Arguments for `dream_status` — point-read a dream job's lifecycle state\n"
                  "(`MemoryService.GetDreamStatus`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose owner shard holds the job row — routes the read."),
                  field("job_uuid", &Self::job_uuid,
                        "The 16-byte job uuid returned by `trigger_dream`, hex-encoded."));
  }
};

}  // namespace corvenna
