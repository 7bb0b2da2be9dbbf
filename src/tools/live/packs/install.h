/*
 * Argument records for installing a pack, with the artifact's source modelled as a tagged union.
 * The `source_type` argument selects an alternative, whose own record then describes the remaining
 * keys. `pack_install` branches on the resulting variant.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

// Holding the alternatives in a variant means a file path and a URL can never both be set, so the
// tool needs no check for conflicting sources.
struct PackInstallSource {
  struct LocalFile {
    // The `source_type` value that selects this alternative. It is also spelled out in the
    // `source` description below, so the two must change together.
    static constexpr std::string_view TAG = "local_file";

    std::string file_path;

    static constexpr auto record() {
      using Self = LocalFile;
      return Record("LocalFile", "Stream an artifact from a configured local allowed root.",
                    field("file_path", &Self::file_path,
                          "A local artifact beneath one configured `--allow-root` directory."))
          .rejecting_unknown_keys();
    }
  };

  struct HttpsUrl {
    // Selects the URL alternative, and is likewise repeated in the `source` description.
    static constexpr std::string_view TAG = "https_url";

    std::string url;

    static constexpr auto record() {
      using Self = HttpsUrl;
      return Record("HttpsUrl", "Ask the server to fetch an artifact from an HTTPS URL.",
                    field("url", &Self::url,
                          "The HTTPS artifact URL. Other schemes are rejected client-side."))
          .rejecting_unknown_keys();
    }
  };

  // A default-constructed source holds `LocalFile` with an empty path, as that alternative comes
  // first. A third alternative would need its own branch in `pack_install`, which treats whatever
  // is not `HttpsUrl` as a file.
  std::variant<LocalFile, HttpsUrl> variant;

  // Names the discriminating key, `source_type`, which sits beside the chosen alternative's own
  // keys.
  static constexpr auto tagged_union() {
    return TaggedUnion{"PackInstallSource", "The exclusive source for `pack_install`.",
                       "source_type"};
  }
};

struct PackInstallArgs {
  std::string group_id;
  std::string pack_cid;
  PackInstallSource source;

  static constexpr auto record() {
    using Self = PackInstallArgs;
    return Record("PackInstallArgs",
                  "Arguments for `pack_install` — install from exactly one discriminated source.",
                  field("group_id", &Self::group_id, "The recipient tenant workspace."),
                  field("pack_cid", &Self::pack_cid,
                        "The expected canonical CID string. Installation fails on a mismatch."),
                  field("source", &Self::source,
                        "Exactly one source: `{source_type:\"local_file\",file_path}` or\n"
                        "`{source_type:\"https_url\",url}`."))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
