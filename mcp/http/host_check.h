#pragma once

#include <expected>

#include "mcp/http/request_head.h"
#include "mcp/http/response.h"

namespace corvenna::mcp {

/// Refuses a request that is not addressed to this machine by a loopback name. That keeps out a web
/// page which has pointed a name of its own at it.
std::expected<void, Response> check_host(const RequestHead& head);

}  // namespace corvenna::mcp
