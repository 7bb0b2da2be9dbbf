#pragma once

#include <cstdint>
#include <string>

#include "base/file.h"
#include "sdk/src/client/client.h"
#include "sdk/src/pack/chunk_stream.h"

namespace corvenna {

/// The node gets the limits as they stand; 0 leaves one to the node.
struct InspectPackOptions {
  std::string operation_id;
  std::string group_id;
  std::uint64_t max_bytes = 0;  ///< Also bounds staging, where 0 means 512 MiB.
  std::uint64_t limit_2 = 0;
  std::uint32_t limit_3 = 0;
  std::uint64_t limit_4 = 0;
  std::uint64_t limit_5 = 0;
  std::uint64_t limit_6 = 0;
  std::uint64_t limit_7 = 0;
  std::size_t chunk_size = pack::MAX_CHUNK_SIZE;
};

struct InstallPackOptions : InspectPackOptions {
  Bytes pack_cid;  ///< The binary CID that the artefact must have.
};

// Both calls stage `reader` before anything is signed or sent, and leave no file behind however
// they end. A failure to read the staged file cancels the upload and is the call's error.
namespace pack {

Call<v1::PackInspection> inspect_pack_from(const CorvennaClient& client, FileDescriptor reader,
                                           InspectPackOptions options);

Call<v1::InstalledPack> install_pack_from(const CorvennaClient& client, FileDescriptor reader,
                                          InstallPackOptions options);

}  // namespace pack
}  // namespace corvenna
