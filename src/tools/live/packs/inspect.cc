/*
 * Streams a local artifact to the server for inspection and renders the verdict as JSON. The tool
 * opens the file, makes the group's client and hands both to `pack::inspect_pack_from`. The reply
 * then passes through nested renderers, one each for the inspection, its manifest and its errors.
 * Parts the server left out of the manifest are shown as null.
 */
#include "src/tools/live/packs/inspect.h"

#include "base/hex.h"
#include "sdk/src/pack/upload.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/identifiers.h"
#include "src/tools/live/packs/operation_id.h"

namespace corvenna {
namespace {

Json error_detail_json(const v1::PackErrorDetail& error) {
  return json_object({
      {"code", error.code()},
      {"limit", error.limit()},
      {"local_ids_hex", json_array(error.local_ids(), hex_encode)},
      {"observed", error.observed()},
  });
}

Json manifest_json(const v1::PackManifest& manifest) {
  const v1::PackManifestCore& core = manifest.core();
  // An unset protobuf submessage reads as its default instance, so without this check a missing
  // core would look like real counts of 0 and empty strings. With no core these fields become
  // null, while `author_dids` becomes an empty list.
  const auto if_core = [&](const auto& value) {
    return manifest.has_core() ? Json(value) : Json();
  };
  return json_object({
      {"author_dids", json_array(core.author_dids())},
      {"citation_count", if_core(core.citation_count())},
      {"evidence_count", if_core(core.evidence_count())},
      {"manifest_digest_hex", hex_encode(manifest.manifest_digest())},
      {"record_count", if_core(core.record_count())},
      {"semantic_version", if_core(core.semantic_version())},
      {"spdx_license", if_core(core.spdx_license())},
      {"title", if_core(core.title())},
  });
}

// A null manifest means the reply carried none, which differs from a manifest present without its
// core.
Json pack_inspection_json(const v1::PackInspection& inspection) {
  return json_object({
      {"errors", json_array(inspection.errors(), error_detail_json)},
      {"manifest", inspection.has_manifest() ? manifest_json(inspection.manifest()) : Json()},
      {"pack_cid", pack_cid_string(inspection.pack_cid())},
      {"total_bytes", inspection.total_bytes()},
      {"verification", pack_verification_name(inspection.verification())},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::pack_inspect(PackInspectArgs args) {
  // Opened before the client is made, so a path that cannot be opened ends the tool with nothing
  // sent.
  ASSIGN_OR_CO_RETURN(auto file, co_await open_local_file(std::move(args.file_path)));
  const auto client = group_client(args.group_id);

  InspectPackOptions options;
  options.operation_id = operation_id("pack-inspect");
  // Moved only after `group_client` has read it.
  options.group_id = std::move(args.group_id);

  ASSIGN_OR_CO_RETURN(const auto inspection, co_await pack::inspect_pack_from(
                                                 client, std::move(file), std::move(options)));
  co_return pack_inspection_json(inspection);
}

}  // namespace corvenna
