/*
 * Signs invocations and decodes them again. Signing writes the payload's members in canonical
 * order and seals them in an envelope. Decoding accepts only canonical input, needs every member
 * it reads to be well formed, and checks the signature last.
 */
#include "sdk/src/ucan/invocation.h"

#include <cstddef>
#include <map>
#include <utility>

#include "sdk/src/ucan/cbor_reencode.h"
#include "sdk/src/ucan/cbor_writer.h"

namespace corvenna::ucan {
namespace {

constexpr std::string_view TYPE_TAG = "ucan/inv@1.0.0-rc.1";

// Enough for the usual payload to be written without growing its buffer.
constexpr std::size_t PAYLOAD_ROOM = 512;
// A link to a CID of 36 bytes, such as Cid::of_dag_cbor() makes: 2 for the tag, 2 for the byte
// string's head, 1 zero byte and the CID.
constexpr std::size_t PROOF_ROOM = 41;

void write_arguments(cbor::Writer& out, std::span<const InvocationArg> arguments) {
  // Sorts the names as DAG-CBOR demands and merges equal ones, the later argument replacing the
  // earlier. The count written must be that of this map: "query", "k", "k" become two pairs, "k"
  // first.
  std::map<std::string_view, const InvocationArg*, cbor::KeyOrder> by_name;
  for (const InvocationArg& argument : arguments) by_name[argument.name] = &argument;
  out.map(by_name.size());
  for (const auto& [name, argument] : by_name) {
    out.text(name);
    if (argument->kind == InvocationArg::Kind::Text) {
      out.text(argument->value);
    } else {
      out.bytes(argument->value);
    }
  }
}

// One value that is neither text nor bytes refuses the whole map. An empty map gives an empty
// vector, not nothing.
std::optional<std::vector<InvocationArg>> read_arguments(cbor::Item map) {
  if (!map.is(cbor::Major::Map)) return std::nullopt;
  std::vector<InvocationArg> arguments;
  for (const auto& [name, value] : map.members()) {
    if (const auto text = value.text()) {
      arguments.push_back(InvocationArg::text(name, *text));
    } else if (const auto bytes = value.bytes()) {
      arguments.push_back(InvocationArg::bytes(name, *bytes));
    } else {
      return std::nullopt;
    }
  }
  return arguments;
}

std::optional<std::vector<Cid>> read_proofs(cbor::Item array) {
  if (!array.is(cbor::Major::Array)) return std::nullopt;
  std::vector<Cid> proofs;
  for (const cbor::Item element : array.elements()) {
    auto proof = element.link();
    if (!proof) return std::nullopt;
    proofs.push_back(*std::move(proof));
  }
  return proofs;
}

}  // namespace

Bytes sign_invocation_with_args(const CorvennaSigner& signer, const CorvennaDid& audience,
                                const CorvennaDid& subject, std::string_view command,
                                std::span<const InvocationArg> arguments,
                                std::span<const Cid> proofs, const Nonce& nonce) {
  Bytes payload;
  payload.reserve(PAYLOAD_ROOM + PROOF_ROOM * proofs.size());
  cbor::Writer out(payload);
  // Must equal the number of pairs below, "arg" included. Their order is cbor::KeyOrder: eight
  // keys of three letters, then "meta", then "cause" and "nonce". In another order
  // decode_invocation() would refuse the result.
  out.map(11);
  write_arguments(out.text("arg"), arguments);
  out.text("aud").text(to_string(audience));
  out.text("cmd").text(command);
  out.text("exp").null();
  out.text("iat").null();
  out.text("iss").text(to_string(signer.did()));
  out.text("prf").array(proofs.size());
  for (const Cid& proof : proofs) out.link(proof);
  out.text("sub").text(to_string(subject));
  out.text("meta").map(0);
  out.text("cause").null();
  out.text("nonce").bytes(as_bytes(nonce));
  return seal_envelope(signer, TYPE_TAG, payload);
}

std::optional<Invocation> decode_invocation(BytesView envelope) {
  // Covers two cases, since an empty optional also differs from `envelope`: input that can't be
  // re-encoded, and input that changes when it is. decode_delegation() instead accepts the latter
  // and goes on with the canonical bytes.
  if (cbor::reencode(envelope) != envelope) return std::nullopt;
  const auto opened = open_envelope(cbor::Item(envelope), TYPE_TAG);
  if (!opened) return std::nullopt;

  const cbor::Item payload = opened->payload;
  const auto issuer = read_did(payload["iss"]);
  const auto audience = read_did(payload["aud"]);
  const auto subject = read_did(payload["sub"]);
  const auto command = payload["cmd"].text();
  auto arguments = read_arguments(payload["arg"]);
  auto proofs = read_proofs(payload["prf"]);
  const auto nonce = to_byte_array<16>(payload["nonce"].bytes().value_or(""));
  if (!issuer || !audience || !subject || !command || !arguments || !proofs || !nonce) {
    return std::nullopt;
  }

  // Null when the issuer's DID gives no key to verify with. The invocation is still returned then,
  // as it is for a wrong signature, with `signature_valid` false, so callers must look at that
  // field.
  const VerifyingKey* key = issuer->verifying_key();
  return Invocation{
      .issuer = *issuer,
      .audience = *audience,
      .subject = *subject,
      .command = std::string(*command),
      .arguments = *std::move(arguments),
      .proofs = *std::move(proofs),
      .nonce = *nonce,
      .signature_valid = key && verify_signature(*key, payload.encoding(), opened->signature),
  };
}

}  // namespace corvenna::ucan
