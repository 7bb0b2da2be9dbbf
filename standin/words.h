#pragma once

#include <set>
#include <string>

#include "base/bytes.h"

namespace corvenna::standin {

/// The runs of letters and digits in a text, without their case.
using Words = std::set<std::string>;

Words words_of(BytesView text);

/// The share of `wanted` that occurs in `present`, from 0 to 1; 0 if nothing is wanted.
float match(const Words& wanted, const Words& present);

/// `text` in the form in which case makes no difference.
std::string fold_case(BytesView text);

}  // namespace corvenna::standin
