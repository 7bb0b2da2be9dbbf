#pragma once

#include <string>
#include <string_view>

namespace corvenna::canonical {

/// The well-formed UTF-8 `text` in Unicode Normalization Form C. No text is too long, and none
/// takes quadratic time.
std::string to_nfc(std::string_view text);

}  // namespace corvenna::canonical
