/*
 * Renders a pack diff as one JSON object. The top-level function maps each repeated field through
 * a small renderer for its element type, and nested field changes are handled the same way one
 * level down. Ids and digests become hex, pack CIDs become text, and enum values become names.
 * Nothing here calls the server or keeps state.
 */
#include "src/tools/live/packs/render_diff.h"

#include "base/hex.h"
#include "src/tools/enum_names.h"
#include "src/tools/live/packs/identifiers.h"

namespace corvenna {
namespace {

Json field_change_json(const v1::PackFieldChange& change) {
  return json_object({
      {"after_value", change.after_value()},
      {"before_value", change.before_value()},
      {"field_path", change.field_path()},
      {"unified_diff", change.unified_diff()},
  });
}

// One changed record. `kind` and `record_kind` are separate enums of the entry, and the individual
// edits are nested under `field_changes`.
Json entry_json(const v1::PackDiffEntry& entry) {
  return json_object({
      {"field_changes", json_array(entry.field_changes(), field_change_json)},
      {"kind", enum_name(entry.kind())},
      {"local_id_hex", hex_encode(entry.local_id())},
      {"record_kind", enum_name(entry.record_kind())},
  });
}

// Serves citation and evidence changes alike. The two are distinct protobuf types without a common
// typed base, but both offer the four accessors used here, and a further type would need the same
// four.
template <class Change>
Json digest_change_json(const Change& change) {
  return json_object({
      {"after_digest_hex", hex_encode(change.after_digest())},
      {"before_digest_hex", hex_encode(change.before_digest())},
      {"kind", enum_name(change.kind())},
      {"local_id_hex", hex_encode(change.local_id())},
  });
}

// Carries two enums, `change` and `kind`, next to the values before and after.
Json manifest_change_json(const v1::PackManifestChange& change) {
  return json_object({
      {"after_value", change.after_value()},
      {"before_value", change.before_value()},
      {"change", enum_name(change.change())},
      {"kind", enum_name(change.kind())},
  });
}

Json warning_json(const v1::PackDiffWarning& warning) {
  return json_object({
      {"code", warning.code()},
      {"detail", warning.detail()},
      {"kind", warning.kind()},
  });
}

// Takes the sizes from the same lists that `pack_diff_json` renders, so counts and lists agree. A
// diff with two entries and one warning gives records 2, warnings 1 and 0 for the rest.
Json counts_json(const v1::PackDiff& diff) {
  return json_object({
      {"citations", diff.citation_changes_size()},
      {"evidence", diff.evidence_changes_size()},
      {"manifest", diff.manifest_changes_size()},
      {"records", diff.entries_size()},
      {"warnings", diff.warnings_size()},
  });
}

}  // namespace

// The template arguments are spelled out because a bare template name cannot be deduced as a
// callable. `truncated` is passed on from the reply, so a reader can tell that the lists and their
// counts may be incomplete.
Json pack_diff_json(const v1::PackDiff& diff) {
  return json_object({
      {"base_pack_cid", pack_cid_string(diff.base_pack_cid())},
      {"citation_changes",
       json_array(diff.citation_changes(), digest_change_json<v1::PackCitationDiff>)},
      {"counts", counts_json(diff)},
      {"entries", json_array(diff.entries(), entry_json)},
      {"evidence_changes",
       json_array(diff.evidence_changes(), digest_change_json<v1::PackEvidenceDiff>)},
      {"manifest_changes", json_array(diff.manifest_changes(), manifest_change_json)},
      {"target_pack_cid", pack_cid_string(diff.target_pack_cid())},
      {"truncated", diff.truncated()},
      {"warnings", json_array(diff.warnings(), warning_json)},
  });
}

}  // namespace corvenna
