/*
 * Converts a DID between its text and its three forms. Parsing chooses the form by prefix, then
 * reads a number for a group or content, or decodes and checks a public key. Key texts go through
 * a small cache for each thread before they are decoded. A key keeps its text beside its bytes, so
 * printing one is a copy, whereas the other two forms are formatted from their numbers.
 */
#include "sdk/src/keys/did.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/multibase.h"
#include "base/overloaded.h"
#include "base/result.h"

namespace corvenna {
namespace {

using Key = CorvennaDid::Key;

constexpr std::string_view GROUP_PREFIX = "did:corvenna:group:";
constexpr std::string_view CONTENT_PREFIX = "did:corvenna:content:";
constexpr std::string_view KEY_METHOD = "did:key:";
constexpr std::string_view KEY_PREFIX = "did:key:z";
constexpr BytesView ED25519_MULTICODEC = "\xED\x01";

std::string_view text_of(const Key& key) { return {key.text.data(), key.text.size()}; }

std::expected<std::uint64_t, DidParseError> parse_id_segment(std::string_view segment) {
  // from_chars takes no plus sign, so one is dropped here. "+7" gives 7, while "", "++7", "-1",
  // "7x" and 18446744073709551616 all fail. Leading zeros pass, so "007" is also 7 and prints as
  // "7".
  if (segment.starts_with('+')) segment.remove_prefix(1);
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(segment.begin(), segment.end(), number);
  if (error != std::errc() || end != segment.end()) {
    return std::unexpected(DidParseError::InvalidIdSegment);
  }
  return number;
}

std::optional<Key> decode_key(std::string_view text) {
  Key decoded;
  // The exact length, 56 characters, bounds the base58 work for arbitrary input and lets the copy
  // below fill the array with nothing left over.
  if (text.size() != decoded.text.size() || !text.starts_with(KEY_PREFIX)) return std::nullopt;
  const auto bytes = base58_decode(text.substr(KEY_PREFIX.size()));
  if (!bytes || !bytes->starts_with(ED25519_MULTICODEC)) return std::nullopt;
  const auto key = to_byte_array<32>(BytesView(*bytes).substr(ED25519_MULTICODEC.size()));
  if (!key || !is_curve_point(*key)) return std::nullopt;
  decoded.key = *key;
  std::ranges::copy(text, decoded.text.begin());
  return decoded;
}

/// Decoding a key costs nearly as much as a signature, and a profile's delegations name the same
/// few keys over and over, so each thread remembers its last ones.
std::expected<Key, DidParseError> parse_key(std::string_view text) {
  // The slots are filled in rotation, so a ninth distinct key replaces the first. Hits are
  // returned by value, and a later replacement can't disturb a caller. Being local to the thread,
  // the cache needs no lock. Texts that fail to decode are not remembered.
  thread_local std::array<std::optional<Key>, 8> recent;
  thread_local std::size_t next = 0;
  for (const auto& known : recent) {
    if (known && text_of(*known) == text) return *known;
  }
  const auto key = decode_key(text);
  if (!key) return std::unexpected(DidParseError::InvalidKey);
  recent[next++ % recent.size()] = key;
  return *key;
}

}  // namespace

std::string to_string(DidParseError error) {
  switch (error) {
    case DidParseError::UnknownMethod:
      return "unknown DID method";
    case DidParseError::InvalidIdSegment:
      return "invalid did:corvenna id segment";
    case DidParseError::InvalidKey:
      return "invalid did:key value";
  }
  std::unreachable();
}

CorvennaDid CorvennaDid::key(const VerifyingKey& key) {
  Key form{.key = key};
  // Behind this multicodec prefix every key has the same number of digits.
  const std::string digits = base58_encode(Bytes(ED25519_MULTICODEC).append(as_bytes(key)));
  // The inner copy returns the place after the nine characters of the prefix, where the 47 digits
  // go: together they fill all 56.
  std::ranges::copy(digits, std::ranges::copy(KEY_PREFIX, form.text.begin()).out);
  return CorvennaDid(form);
}

CorvennaDid CorvennaDid::group_named(std::string_view group_id) {
  constexpr std::uint64_t FNV_OFFSET_BASIS = 14695981039346656037U;
  constexpr std::uint64_t FNV_PRIME = 1099511628211U;
  std::uint64_t hash = FNV_OFFSET_BASIS;
  // The byte must be unsigned, or values from 0x80 up would be sign-extended and change the hash.
  // The product wraps modulo 2^64 as FNV requires. An empty id yields the offset basis.
  for (const unsigned char byte : group_id) hash = (hash ^ byte) * FNV_PRIME;
  return group(hash);
}

std::expected<CorvennaDid, DidParseError> CorvennaDid::parse(std::string_view text) {
  if (text.starts_with(GROUP_PREFIX)) {
    ASSIGN_OR_RETURN(const auto number, parse_id_segment(text.substr(GROUP_PREFIX.size())));
    return group(number);
  }
  if (text.starts_with(CONTENT_PREFIX)) {
    ASSIGN_OR_RETURN(const auto number, parse_id_segment(text.substr(CONTENT_PREFIX.size())));
    return content(number);
  }
  // Matching without the "z" makes "did:key:abc" an InvalidKey, whereas "did:web:abc" is an
  // UnknownMethod. The whole text is passed on because the cache compares whole texts.
  if (text.starts_with(KEY_METHOD)) {
    ASSIGN_OR_RETURN(const Key form, parse_key(text));
    return CorvennaDid(form);
  }
  return std::unexpected(DidParseError::UnknownMethod);
}

// The pointer leads into this object, so it is good only while the object lives and is not
// assigned to.
const VerifyingKey* CorvennaDid::verifying_key() const {
  const Key* form = std::get_if<Key>(&form_);
  return form ? &form->key : nullptr;
}

std::string to_string(const CorvennaDid& did) {
  return std::visit(
      Overloaded{
          [](const Key& key) { return std::string(text_of(key)); },
          [](CorvennaDid::Group group) { return fmt::format("{}{}", GROUP_PREFIX, group.number); },
          [](CorvennaDid::Content content) {
            return fmt::format("{}{}", CONTENT_PREFIX, content.number);
          },
      },
      did.form());
}

}  // namespace corvenna
