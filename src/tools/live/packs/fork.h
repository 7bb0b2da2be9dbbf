/*
 * Argument record for forking a pack, where a single list of hex ids decides between a partial and
 * a full copy.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct PackForkArgs {
  std::string group_id;
  std::string pack_cid;
  // Not an optional: omitted and empty both arrive as an empty vector, which `pack_fork` turns
  // into `all`.
  std::vector<std::string> local_ids_hex;

  static constexpr auto record() {
    using Self = PackForkArgs;
    return Record("PackForkArgs",
                  "Arguments for `pack_fork` — copy all or selected Pack records into the\n"
                  "caller's workspace-owned graph.",
                  field("group_id", &Self::group_id), field("pack_cid", &Self::pack_cid),
                  field("local_ids_hex", &Self::local_ids_hex,
                        "Optional 16-byte Pack-local record ids, hex-encoded. Omitted or empty\n"
                        "forks every record."))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
