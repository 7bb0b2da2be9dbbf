/*
 * Converts CIDs between text and binary and derives them from encoded data. Cid::parse() cuts the
 * text down to the CID, decodes it and passes the bytes to Cid::read(), which checks their
 * structure and keeps just the part that belongs to the CID. The digest is not compared with any
 * content. Both read() and to_string() tell the version by the two bytes of V0_PREFIX.
 */
#include "sdk/src/ucan/cid.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>

#include "base/multibase.h"
#include "base/result.h"

namespace corvenna {
namespace {

/// A version 0 CID is a bare multihash: SHA-256, 32 bytes, the digest.
constexpr BytesView V0_PREFIX = "\x12\x20";
// The 2 bytes of V0_PREFIX and the 32 of the digest.
constexpr std::size_t V0_LENGTH = 34;
constexpr std::size_t V0_TEXT_LENGTH = 46;

/// Version 1, DAG-CBOR, SHA-256, 32 bytes.
constexpr BytesView DAG_CBOR_PREFIX = "\x01\x71\x12\x20";

constexpr std::size_t MAX_DIGEST_LENGTH = 64;
constexpr const char* BAD_MULTIHASH = "Failed to parse multihash";

/// Takes an unsigned varint off the front of `rest`. The format allows only the shortest encoding.
std::expected<std::uint64_t, std::string> take_varint(BytesView& rest) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; !rest.empty(); shift += 7) {
    const auto byte = static_cast<std::uint8_t>(rest.front());
    rest.remove_prefix(1);
    // At shift 63 one bit of the 64 is left, so a tenth byte above 1 would overflow. A zero byte
    // after the first adds nothing and so is not the shortest form: 80 00 is refused, while ED 01
    // gives 0x6D + (1 << 7) = 237.
    if ((shift == 63 && byte > 1) || (shift > 0 && byte == 0)) {
      return std::unexpected("Failed to decode unsigned varint format");
    }
    value |= std::uint64_t{byte & 0x7FU} << shift;
    if (byte < 0x80) return value;
  }
  return std::unexpected("unexpected end of file");
}

bool skip_multihash(BytesView& rest) {
  if (!take_varint(rest)) return false;
  const auto length = take_varint(rest);
  // The length must be checked against `rest` first, because remove_prefix() past the end is
  // undefined.
  if (!length || *length > MAX_DIGEST_LENGTH || *length > rest.size()) return false;
  rest.remove_prefix(*length);
  return true;
}

}  // namespace

std::expected<Cid, std::string> Cid::parse(std::string_view text) {
  constexpr std::string_view PATH_MARK = "/ipfs/";
  if (const std::size_t mark = text.find(PATH_MARK); mark != std::string_view::npos) {
    text.remove_prefix(mark + PATH_MARK.size());
  }
  if (text.size() < 2) return std::unexpected("Input too short");
  // Version 0 text carries no multibase prefix, so it must be recognised before multibase_decode()
  // would take its "Q" for one.
  const bool is_v0 = text.size() == V0_TEXT_LENGTH && text.starts_with("Qm");
  const auto bytes = is_v0 ? base58_decode(text) : multibase_decode(text);
  if (!bytes) return std::unexpected(BAD_MULTIHASH);
  return read(*bytes);
}

std::expected<Cid, std::string> Cid::read(BytesView bytes) {
  if (bytes.starts_with(V0_PREFIX)) {
    if (bytes.size() < V0_LENGTH) return std::unexpected("failed to fill whole buffer");
    return Cid(Bytes(bytes.substr(0, V0_LENGTH)));
  }
  BytesView rest = bytes;
  ASSIGN_OR_RETURN(const std::uint64_t version, take_varint(rest));
  ASSIGN_OR_RETURN([[maybe_unused]] const std::uint64_t codec, take_varint(rest));
  if (version == 0) return std::unexpected("CIDv0 cannot be specified in CIDv1 format");
  if (version != 1) return std::unexpected("Unrecognized CID version");
  if (!skip_multihash(rest)) return std::unexpected(BAD_MULTIHASH);
  // `rest` now holds what follows the CID, so cutting its size off the end leaves the CID alone.
  bytes.remove_suffix(rest.size());
  return Cid(Bytes(bytes));
}

Cid Cid::of_dag_cbor(BytesView encoded) {
  ByteArray<crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), unsigned_data(encoded), encoded.size());
  return Cid(Bytes(DAG_CBOR_PREFIX).append(as_bytes(digest)));
}

std::string to_string(const Cid& cid) {
  const Bytes& bytes = cid.bytes();
  return bytes.starts_with(V0_PREFIX) ? base58_encode(bytes) : "b" + base32_encode(bytes);
}

}  // namespace corvenna
