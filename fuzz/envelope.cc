// A UCAN envelope, as an agent or a node hands it over.

#include "fuzz/target.h"
#include "sdk/src/ucan/cbor_reencode.h"
#include "sdk/src/ucan/delegation.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna {

void fuzz(BytesView input) {
  const auto canonical = cbor::reencode(input);
  if (canonical) {
    require(canonical->size() <= input.size() && cbor::reencode(*canonical) == canonical);
  }
  if (const auto delegation = ucan::decode_delegation(input)) {
    require(delegation->cid == Cid::of_dag_cbor(canonical.value()));
    require(ucan::decode_delegation(*canonical).value().subject == delegation->subject);
  }
  if (ucan::decode_invocation(input)) require(canonical == input);
}

}  // namespace corvenna
