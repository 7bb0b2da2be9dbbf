// The texts that name things: CIDs, DIDs, node addresses, hexadecimal and base64.

#include "base/base64.h"
#include "base/hex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "fuzz/target.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/transport/node_address.h"
#include "sdk/src/ucan/cid.h"

namespace corvenna {

// Feeds one input to the readers of names and encodings, and requires that what they accept
// survives a round trip through its written form. For a node address it checks the characters of
// the host instead.
void fuzz(BytesView input) {
  for (const auto& cid : {Cid::parse(input), Cid::read(input)}) {
    if (cid) require(Cid::parse(to_string(*cid)) == cid && Cid::read(cid->bytes()) == cid);
  }
  if (const auto did = CorvennaDid::parse(input)) {
    require(CorvennaDid::parse(to_string(*did)) == did);
  }
  if (const auto address = NodeAddress::parse(input)) {
    require(address->host.find_first_of("/?#@%, ") == std::string::npos);
    // Only a host in brackets, such as `[::1]`, may contain a colon.
    require(address->host.starts_with('[') || !address->host.contains(':'));
  }
  // Comparing with the input itself allows only one spelling of the same bytes.
  if (const auto bytes = base64_decode(input)) require(base64_encode(*bytes) == input);
  require(hex_decode(hex_encode(input)) == input);
  require(is_valid_utf8(quote_string(input)));
}

}  // namespace corvenna
