/*
 * Declares the arguments of the administrative tools. Each struct holds plain values, and its
 * record() ties every member to an argument name and a descriptive text. Those names and texts are
 * string literals, independent of the C++ identifiers, so a member that is added, renamed or given
 * another meaning needs its entry changed by hand.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct GroupStatsArgs {
  std::string group_id;

  static constexpr auto record() {
    using Self = GroupStatsArgs;
    return Record("GroupStatsArgs",
                  "Arguments for `group_stats` — one group's element/edge counts, apply lag, and\n"
                  "queue depths (`AdminInspectService.GetGroupStats`).",
                  field("group_id", &Self::group_id,
                        "The group to read stats for; routed to its owner shard on the contacted\n"
                        "node."));
  }
};

struct PipelineStatusArgs {
  std::string group_id;
  // Empty is not the same as 0: shard_request() turns an empty id into a request for all shards,
  // and 0 into one for shard 0.
  std::optional<std::uint32_t> shard_id;

  static constexpr auto record() {
    using Self = PipelineStatusArgs;
    return Record("PipelineStatusArgs",
                  "Arguments for `pipeline_status` — the per-shard enrichment pipeline build gate\n"
                  "(`AdminInspectService.GetPipelineStatus`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose `/admin` authority the call is made under. The\n"
                        "reply itself is shard-scoped, not group-scoped."),
                  field("shard_id", &Self::shard_id,
                        "Restrict the reply to this one shard. Omit to report every shard the\n"
                        "contacted node hosts."));
  }
};

// Has the same members as PipelineStatusArgs but a record of its own, since the type's name and
// the texts differ. Here too an empty `shard_id` asks for all shards.
struct ConfigPropagationArgs {
  std::string group_id;
  std::optional<std::uint32_t> shard_id;

  static constexpr auto record() {
    using Self = ConfigPropagationArgs;
    return Record("ConfigPropagationArgs",
                  "Arguments for `config_propagation` — whether the newest replicated LLM config\n"
                  "reached each shard's live enrichment backend\n"
                  "(`AdminInspectService.GetConfigPropagation`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose `/admin` authority the call is made under."),
                  field("shard_id", &Self::shard_id,
                        "Restrict the reply to this one shard. Omit to report every shard the\n"
                        "contacted node hosts."));
  }
};

}  // namespace corvenna
