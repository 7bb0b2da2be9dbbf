#pragma once

#include <string>

#include "base/bytes.h"

namespace corvenna::canonical {

/// `content` as UTF-8 in Normalization Form C, without a byte-order mark, with LF between its
/// lines, no blanks or tabs at their ends and no empty line at its own.
std::string canonical_text(BytesView content);

}  // namespace corvenna::canonical
