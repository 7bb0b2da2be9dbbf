/*
 * Reduces content to its canonical bytes and hashes these with BLAKE3. derive() canonicalizes once
 * and makes both the id and the possession key from the result, under different context strings,
 * so that the two values are unrelated. The class name is part of the id's context, so the same
 * bytes get another id in another class.
 */
#include "sdk/src/canonical/content.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include <blake3.h>
#include <fmt/format.h>

#include "base/json.h"
#include "sdk/src/canonical/json.h"
#include "sdk/src/canonical/text.h"

namespace corvenna {
namespace {

// In the order of MediaClass, whose values serve as indexes both ways. The names enter the ids, so
// changing one changes the ids of its class.
constexpr std::array<std::string_view, 4> MEDIA_CLASS_NAMES = {"text", "json", "message", "binary"};

ByteArray<32> derive_key(std::string_view context, BytesView material) {
  blake3_hasher hasher;
  blake3_hasher_init_derive_key_raw(&hasher, context.data(), context.size());
  blake3_hasher_update(&hasher, material.data(), material.size());
  ByteArray<32> key;
  blake3_hasher_finalize(&hasher, key.data(), key.size());
  return key;
}

}  // namespace

std::string_view name_of(MediaClass media_class) {
  return MEDIA_CLASS_NAMES[std::to_underlying(media_class)];
}

std::optional<MediaClass> media_class_named(std::string_view name) {
  const auto* found = std::ranges::find(MEDIA_CLASS_NAMES, name);
  if (found == MEDIA_CLASS_NAMES.end()) return std::nullopt;
  return static_cast<MediaClass>(found - MEDIA_CLASS_NAMES.begin());
}

namespace canonical {

Bytes canonicalize(MediaClass media_class, Bytes content) {
  if (media_class == MediaClass::Text) return canonical_text(content);
  if (media_class == MediaClass::Json || media_class == MediaClass::Message) {
    // Spelling and member order drop out: {"b":1.0, "a":2} and {"a":2,"b":1} both become the
    // latter.
    if (const auto value = parse_json(content)) return canonical_json(*value);
  }
  return content;
}

ContentId content_id_from_canonical(MediaClass media_class, BytesView canonical) {
  return derive_key(fmt::format("corvenna:content:v2:{}", name_of(media_class)), canonical);
}

DerivedContent derive(MediaClass media_class, Bytes content) {
  DerivedContent derived{.canonical = canonicalize(media_class, std::move(content))};
  derived.content_id = content_id_from_canonical(media_class, derived.canonical);
  derived.possession_key = derive_key("corvenna:pop:v1", derived.canonical);
  return derived;
}

std::uint64_t content_acl_id(const ContentId& content_id) {
  std::uint64_t id = 0;
  // The first 8 of the 32 bytes, most significant first: 00 00 00 00 00 00 01 02 gives 258.
  for (const std::uint8_t byte : std::span(content_id).first<sizeof id>()) id = id << 8U | byte;
  return id;
}

}  // namespace canonical
}  // namespace corvenna
