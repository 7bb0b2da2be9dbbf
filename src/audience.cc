/*
 * Chooses the audience DID and checks that it holds a key. A variable that is set but empty or
 * malformed is an error and does not fall back to the build setting; the message names the source
 * at fault.
 */
#include "src/audience.h"

#include <cstdlib>

#include <fmt/format.h>

#include "base/text.h"
#include "src/build_settings.h"

namespace corvenna {

IoResult<CorvennaDid> configured_audience_did() {
  const char* variable = std::getenv("CORVENNA_AUDIENCE_DID");
  const std::string_view text = variable != nullptr ? variable : BUILT_IN_AUDIENCE_DID;
  if (auto did = CorvennaDid::parse(text); did && did->verifying_key() != nullptr) {
    return *std::move(did);
  }
  return std::unexpected(IoError{
      IoError::Kind::InvalidInput,
      fmt::format("the {} CORVENNA_AUDIENCE_DID must be the did:key of an Ed25519 key, not {}",
                  variable != nullptr ? "environment variable" : "build setting",
                  quote_string(text))});
}

}  // namespace corvenna
