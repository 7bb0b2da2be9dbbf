#pragma once

#include <initializer_list>
#include <string>

#include "base/bytes.h"

namespace corvenna::standin {

/// The 16-byte uuid that `parts` stand for: always the same, and another for other parts.
Bytes derive_uuid(std::initializer_list<BytesView> parts);

/// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" for a uuid of 16 bytes.
std::string hyphenated(BytesView uuid);

}  // namespace corvenna::standin
