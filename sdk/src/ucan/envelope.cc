/*
 * Wraps a payload in a signed envelope and takes such an envelope apart. The payload's bytes go in
 * exactly as they were signed, so a reader can check the signature against the payload's encoding.
 */
#include "sdk/src/ucan/envelope.h"

#include <cstddef>

#include "sdk/src/ucan/cbor_writer.h"

namespace corvenna::ucan {
namespace {

/// Varsig 1: EdDSA on Edwards25519 with SHA-512, over DAG-CBOR.
constexpr BytesView VARSIG_HEADER = "\x34\x01\xED\x01\xED\x01\x13\x71";

/// The bytes of an envelope around its payload.
constexpr std::size_t ENVELOPE_OVERHEAD = 99;

}  // namespace

Bytes seal_envelope(const CorvennaSigner& signer, std::string_view type_tag, BytesView payload) {
  Bytes envelope;
  // With a tag of 19 bytes the overhead is 1 for the array, 66 for the signature, 1 for the map, 2
  // for "h", 9 for the header and 20 for the tag: 99.
  envelope.reserve(ENVELOPE_OVERHEAD + payload.size());
  cbor::Writer out(envelope);
  out.array(2).bytes(as_bytes(signer.sign(payload))).map(2);
  out.text("h").bytes(VARSIG_HEADER);
  out.text(type_tag).raw(payload);
  return envelope;
}

std::optional<Envelope> open_envelope(cbor::Item envelope, std::string_view type_tag) {
  const auto signature = to_byte_array<64>(envelope[0].bytes().value_or(""));
  const cbor::Item body = envelope[1];
  const cbor::Item payload = body[type_tag];
  // The exact sizes refuse an envelope that has anything besides these parts.
  if (envelope.size() != 2 || !signature || body.size() != 2 ||
      body["h"].bytes() != VARSIG_HEADER || !payload.is(cbor::Major::Map)) {
    return std::nullopt;
  }
  return Envelope{*signature, payload};
}

std::optional<CorvennaDid> read_did(cbor::Item item) {
  const auto did = CorvennaDid::parse(item.text().value_or(""));
  if (!did) return std::nullopt;
  return *did;
}

}  // namespace corvenna::ucan
