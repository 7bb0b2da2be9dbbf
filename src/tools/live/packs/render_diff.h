#pragma once

#include "base/json.h"
#include "corvenna/v1/pack.pb.h"

namespace corvenna {

/// The counts are those of the lists shown, which the node may have cut short.
Json pack_diff_json(const v1::PackDiff& diff);

}  // namespace corvenna
