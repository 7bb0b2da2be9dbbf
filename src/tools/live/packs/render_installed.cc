/*
 * Renders an installed pack as JSON, for a single install as well as for the entries of a listing.
 */
#include "src/tools/live/packs/render_installed.h"

#include "base/hex.h"
#include "src/tools/live/packs/identifiers.h"

namespace corvenna {

// Each field is read without a presence check, so one the server left unset shows its protobuf
// default, such as 0 or an empty string, and not null. Digest and CID are raw bytes and become
// text, and the two enums are shown by name.
Json installed_pack_json(const v1::InstalledPack& pack) {
  return json_object({
      {"author_dids", json_array(pack.author_dids())},
      {"content_shard", pack.content_shard()},
      {"created_at_us", pack.created_at_us()},
      {"error_code", pack.error_code()},
      {"evidence_count", pack.evidence_count()},
      {"installed_at_us", pack.installed_at_us()},
      {"manifest_digest_hex", hex_encode(pack.manifest_digest())},
      {"pack_cid", pack_cid_string(pack.pack_cid())},
      {"pack_scope_id", pack.pack_scope_id()},
      {"record_count", pack.record_count()},
      {"semantic_version", pack.semantic_version()},
      {"source_url", pack.source_url()},
      {"spdx_license", pack.spdx_license()},
      {"state", pack_state_name(pack.state())},
      {"title", pack.title()},
      {"uncompressed_bytes", pack.uncompressed_bytes()},
      {"verification", pack_verification_name(pack.verification())},
  });
}

}  // namespace corvenna
