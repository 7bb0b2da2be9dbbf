#pragma once

#include <string>
#include <string_view>

#include "corvenna/v1/pack.pb.h"
#include "src/tools/enum_names.h"
#include "src/tools/results.h"

namespace corvenna {

/// The binary form of the CID in the argument `field`. The error names that argument, not the tool.
ToolResult<Bytes> parse_pack_cid(std::string_view field, std::string_view text);

/// The canonical text of the CID that `bytes` begin with, or else "invalid:hex:" and all of them.
std::string pack_cid_string(BytesView bytes);

inline std::string pack_state_name(v1::PackState state) { return enum_name(state); }

inline std::string pack_verification_name(v1::PackVerificationStatus status) {
  return enum_name(status);
}

}  // namespace corvenna
