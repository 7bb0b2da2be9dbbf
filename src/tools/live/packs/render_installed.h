/*
 * Declares the rendering that the install and list tools share.
 */
#pragma once

#include "base/json.h"
#include "corvenna/v1/pack.pb.h"

namespace corvenna {

Json installed_pack_json(const v1::InstalledPack& pack);

}  // namespace corvenna
