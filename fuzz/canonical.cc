// Content that an agent proves possession of.

#include "base/json.h"
#include "base/utf8.h"
#include "fuzz/target.h"
#include "sdk/src/canonical/content.h"

namespace corvenna {

void fuzz(BytesView input) {
  const Bytes json = canonical::canonicalize(MediaClass::Json, Bytes(input));
  require(canonical::canonicalize(MediaClass::Json, json) == json);
  if (const auto value = parse_json(input)) {
    require(parse_json(json).has_value());
    require(canonical::canonicalize(MediaClass::Json, to_pretty_json(*value)) == json);
  } else {
    require(json == input);
  }

  const Bytes text = canonical::canonicalize(MediaClass::Text, Bytes(input));
  require(is_valid_utf8(text) && !text.contains('\r') && !text.contains(" \n"));
  require(!text.ends_with('\n') && !text.ends_with(' ') && !text.ends_with('\t'));
  // A mark is put in front because one that the text itself begins with would be dropped.
  require(canonical::canonicalize(MediaClass::Text, "\uFEFF" + text) == text);
}

}  // namespace corvenna
