/*
 * Decodes and signs delegation envelopes. Decoding first brings the input into canonical form,
 * then opens the envelope, checks the payload's shape and reads its members. Signing writes the
 * payload in canonical key order and leaves the signature and the wrapping to seal_envelope().
 */
#include "sdk/src/ucan/delegation.h"

#include "sdk/src/ucan/cbor_reencode.h"
#include "sdk/src/ucan/cbor_writer.h"

namespace corvenna::ucan {
namespace {

using cbor::Major;

constexpr std::string_view TYPE_TAG = "ucan/dlg@1.0.0-rc.1";

bool is_time_bound(cbor::Item item) {
  return item.is_null() || item.is(Major::Unsigned) || item.is(Major::Negative);
}

/// Whether the members whose values nobody here reads are there, and of the right types.
bool has_delegation_shape(cbor::Item payload) {
  // Only "nbf" and "meta" may be missing, hence the exists() tests before their types are judged.
  const cbor::Item not_before = payload["nbf"];
  const cbor::Item meta = payload["meta"];
  return payload["pol"].is(Major::Array) && payload["nonce"].is(Major::ByteString) &&
         is_time_bound(payload["exp"]) && (!not_before.exists() || is_time_bound(not_before)) &&
         (!meta.exists() || meta.is(Major::Map));
}

}  // namespace

std::optional<Delegation> decode_delegation(BytesView envelope) {
  const auto canonical = cbor::reencode(envelope);
  if (!canonical) return std::nullopt;
  const auto opened = open_envelope(cbor::Item(*canonical), TYPE_TAG);
  if (!opened || !has_delegation_shape(opened->payload)) return std::nullopt;

  const cbor::Item payload = opened->payload;
  const auto issuer = read_did(payload["iss"]);
  const auto audience = read_did(payload["aud"]);
  const auto subject = read_did(payload["sub"]);
  const auto command = payload["cmd"].text();
  // read_did() gives nothing both for null and for a value that is no DID. Only null means an open
  // subject, so any other unreadable "sub" refuses the delegation.
  if (!issuer || !audience || !command || (!subject && !payload["sub"].is_null())) {
    return std::nullopt;
  }
  // Hashing the canonical bytes gives one delegation the same CID even if its map keys arrived in
  // another order.
  return Delegation{*issuer, *audience, subject, std::string(*command),
                    Cid::of_dag_cbor(*canonical)};
}

Bytes sign_delegation(const CorvennaSigner& signer, const CorvennaDid& audience,
                      const std::optional<CorvennaDid>& subject, std::string_view command,
                      const Nonce& nonce) {
  Bytes payload;
  cbor::Writer out(payload);
  // Must equal the number of pairs below. The keys follow cbor::KeyOrder: the six of three letters
  // alphabetically, then "nonce".
  out.map(7);
  out.text("aud").text(to_string(audience));
  out.text("cmd").text(command);
  out.text("exp").null();
  out.text("iss").text(to_string(signer.did()));
  out.text("pol").array(0);
  if (subject) {
    out.text("sub").text(to_string(*subject));
  } else {
    out.text("sub").null();
  }
  out.text("nonce").bytes(as_bytes(nonce));
  return seal_envelope(signer, TYPE_TAG, payload);
}

}  // namespace corvenna::ucan
