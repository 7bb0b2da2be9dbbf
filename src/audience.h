#pragma once

#include "base/io_error.h"
#include "sdk/src/keys/did.h"

namespace corvenna {

/// The cluster's did:key, which every invocation names as its audience: the environment variable
/// CORVENNA_AUDIENCE_DID if it is set, else the build setting of that name.
IoResult<CorvennaDid> configured_audience_did();

}  // namespace corvenna
