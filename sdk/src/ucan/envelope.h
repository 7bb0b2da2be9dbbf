#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/ucan/cbor_item.h"

// The UCAN 1.0 envelope of invocations and delegations: [signature, {"h": header, tag: payload}].

namespace corvenna::ucan {

using Nonce = ByteArray<16>;

struct Envelope {
  Signature signature;
  cbor::Item payload;
};

/// Signs the encoded `payload` and wraps it. The signature covers the payload alone, without the
/// header and the type tag that other UCAN libraries include: the cluster relies on that.
Bytes seal_envelope(const CorvennaSigner& signer, std::string_view type_tag, BytesView payload);

/// The parts of `envelope`, if it is an Ed25519 envelope of that type. Verifies nothing.
std::optional<Envelope> open_envelope(cbor::Item envelope, std::string_view type_tag);

/// The DID whose text `item` is.
std::optional<CorvennaDid> read_did(cbor::Item item);

}  // namespace corvenna::ucan
