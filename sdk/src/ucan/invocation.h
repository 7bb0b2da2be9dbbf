#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "sdk/src/keys/did.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/ucan/cid.h"
#include "sdk/src/ucan/envelope.h"

namespace corvenna {

/// One argument of an invocation. It owns its name and its value.
struct InvocationArg {
  enum class Kind { Text, Binary };

  static InvocationArg text(std::string_view name, std::string_view value) {
    return {std::string(name), Kind::Text, std::string(value)};
  }
  static InvocationArg bytes(std::string_view name, BytesView value) {
    return {std::string(name), Kind::Binary, Bytes(value)};
  }

  bool operator==(const InvocationArg&) const = default;

  std::string name;
  Kind kind;
  std::string value;
};

namespace ucan {

/// The envelope in which `signer` invokes `command` on `subject`, citing the delegations `proofs`.
/// Of two arguments with one name the later counts.
Bytes sign_invocation_with_args(const CorvennaSigner& signer, const CorvennaDid& audience,
                                const CorvennaDid& subject, std::string_view command,
                                std::span<const InvocationArg> arguments,
                                std::span<const Cid> proofs, const Nonce& nonce);

/// An invocation as a node sees it.
struct Invocation {
  CorvennaDid issuer;
  CorvennaDid audience;
  CorvennaDid subject;
  std::string command;
  std::vector<InvocationArg> arguments;  ///< In the order of their encoding.
  std::vector<Cid> proofs;
  Nonce nonce;
  bool signature_valid;  ///< Whether the issuer's key signed the payload.
};

/// Nothing unless `envelope` is canonical DAG-CBOR and holds all that an Invocation needs.
std::optional<Invocation> decode_invocation(BytesView envelope);

}  // namespace ucan
}  // namespace corvenna
