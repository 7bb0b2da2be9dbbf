/*
 * Argument record for inspecting a local artifact: the group picks the client, and the path names
 * the file to stream.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct PackInspectArgs {
  std::string group_id;
  // Passed to `open_local_file`, whose error becomes the tool's result. No CID is asked for, since
  // the inspection reports it.
  std::string file_path;

  static constexpr auto record() {
    using Self = PackInspectArgs;
    return Record("PackInspectArgs",
                  "Arguments for `pack_inspect` — safely stream one allowed local artifact to\n"
                  "the server's bounded inspector without installing it.",
                  field("group_id", &Self::group_id,
                        "The recipient tenant workspace used for authorization and scope checks."),
                  field("file_path", &Self::file_path,
                        "A local artifact beneath one configured `--allow-root` directory."))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
