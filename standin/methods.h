#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "standin/exchange.h"
#include "standin/node.h"

namespace corvenna::standin {

/// Serves one call of the method named, from its header to its last response.
using Serve = std::function<StatusResult<void>(Node&, std::string_view method, Exchange&)>;

struct Method {
  std::string_view service;
  std::string_view name;
  Serve serve;
};

/// Every method of the protocol.
std::span<const Method> methods();

}  // namespace corvenna::standin
