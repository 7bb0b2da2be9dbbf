#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/ucan/cid.h"
#include "sdk/src/ucan/envelope.h"

namespace corvenna::ucan {

struct Delegation {
  CorvennaDid issuer;
  CorvennaDid audience;
  std::optional<CorvennaDid> subject;  ///< Absent when it is open to every subject.
  std::string command;
  Cid cid;  ///< Of the envelope's canonical encoding, which the bytes that were read may not be.
};

/// Nothing unless `envelope` is exactly one delegation envelope. Its signature, time bounds and
/// policy are the cluster's to judge.
std::optional<Delegation> decode_delegation(BytesView envelope);

/// The envelope in which `signer` delegates `command` to `audience`, without policy or expiry.
Bytes sign_delegation(const CorvennaSigner& signer, const CorvennaDid& audience,
                      const std::optional<CorvennaDid>& subject, std::string_view command,
                      const Nonce& nonce);

}  // namespace corvenna::ucan
