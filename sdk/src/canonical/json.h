#pragma once

#include <string>

#include "base/json.h"

namespace corvenna::canonical {

/// `value`, which came from parse_json(), in the JSON Canonicalization Scheme of RFC 8785.
std::string canonical_json(const Json& value);

}  // namespace corvenna::canonical
