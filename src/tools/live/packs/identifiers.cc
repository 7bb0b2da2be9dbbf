/*
 * Converts pack CIDs between text and bytes, refusing bad text on the way in but still rendering
 * bad bytes on the way out.
 */
#include "src/tools/live/packs/identifiers.h"

#include "base/hex.h"
#include "sdk/src/ucan/cid.h"

namespace corvenna {

ToolResult<Bytes> parse_pack_cid(std::string_view field, std::string_view text) {
  const auto cid = Cid::parse(text);
  if (!cid) return invalid_args(field, "invalid CID: " + cid.error());
  return cid->bytes();
}

// The bytes 01 02 hold no complete CID, so they come out as "invalid:hex:0102".
std::string pack_cid_string(BytesView bytes) {
  const auto cid = Cid::read(bytes);
  return cid ? to_string(*cid) : "invalid:hex:" + hex_encode(bytes);
}

}  // namespace corvenna
