/*
 * Argument records for the tools that mount, unmount and update packs. CIDs are held as text and
 * parsed by the tools, which can then name the offending argument. Each record has keys outside
 * its table rejected, so a misspelt option is not silently ignored.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct PackMountArgs {
  std::string group_id;
  std::string pack_cid;
  // Absent is kept apart from 0: `pack_mount` sets the request's weight only when a value was
  // given.
  std::optional<float> trust_weight;
  Flag allow_procedures;

  static constexpr auto record() {
    using Self = PackMountArgs;
    return Record("PackMountArgs",
                  "Arguments for `pack_mount` — mount an installed Pack read-only.",
                  field("group_id", &Self::group_id), field("pack_cid", &Self::pack_cid),
                  field("trust_weight", &Self::trust_weight),
                  field("allow_procedures", &Self::allow_procedures))
        .rejecting_unknown_keys();
  }
};

// The group and the CID together identify the mount to remove.
struct PackUnmountArgs {
  std::string group_id;
  std::string pack_cid;

  static constexpr auto record() {
    using Self = PackUnmountArgs;
    return Record("PackUnmountArgs",
                  "Arguments for `pack_unmount` — remove a Pack's read-only workspace mount.",
                  field("group_id", &Self::group_id), field("pack_cid", &Self::pack_cid))
        .rejecting_unknown_keys();
  }
};

// Names both the pack now mounted and its replacement. Both go into the preview request and again
// into the confirmation.
struct PackUpdateArgs {
  std::string group_id;
  std::string current_pack_cid;
  std::string target_pack_cid;
  // `pack_update` sends 0 when this is absent.
  std::optional<std::uint32_t> limit;
  // A plain bool rather than an optional, so the record has no unset state: false stops after the
  // preview, and true goes on to confirm within the same call.
  bool confirm;

  static constexpr auto record() {
    using Self = PackUpdateArgs;
    return Record("PackUpdateArgs",
                  "Arguments for `pack_update` — preview or explicitly confirm a mounted-Pack\n"
                  "update. `confirm` is deliberately required; false never mutates the mount.",
                  field("group_id", &Self::group_id),
                  field("current_pack_cid", &Self::current_pack_cid),
                  field("target_pack_cid", &Self::target_pack_cid), field("limit", &Self::limit),
                  field("confirm", &Self::confirm))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
