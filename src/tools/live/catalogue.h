#pragma once

#include <span>

#include "mcp/handler.h"

namespace corvenna::live {

/// Every tool as it is published. The same table drives LiveTools::dispatch(). The schemas are
/// built on first use, which keeps them out of start-up.
std::span<const mcp::Tool> tools();

}  // namespace corvenna::live
