/*
 * Argument record for comparing two packs, whose `record()` table ties each argument name to a
 * member and has unlisted keys rejected.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct PackDiffArgs {
  std::string group_id;
  std::string base_pack_cid;
  std::string target_pack_cid;
  // Optional, so an omitted limit stays distinguishable from an explicit 0.
  std::optional<std::uint32_t> limit;

  static constexpr auto record() {
    using Self = PackDiffArgs;
    return Record("PackDiffArgs",
                  "Arguments for `pack_diff` — compare two installed semantic identities.",
                  field("group_id", &Self::group_id), field("base_pack_cid", &Self::base_pack_cid),
                  field("target_pack_cid", &Self::target_pack_cid), field("limit", &Self::limit))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
