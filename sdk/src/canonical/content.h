#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"

// The cluster computes the same forms and ids, so every rule here is part of the protocol.

namespace corvenna {

/// Selects a content's canonical form and the domain of its id.
enum class MediaClass { Text, Json, Message, Binary };

/// "text", "json", "message" or "binary".
std::string_view name_of(MediaClass media_class);
std::optional<MediaClass> media_class_named(std::string_view name);

using ContentId = ByteArray<32>;

struct DerivedContent {
  Bytes canonical;
  ContentId content_id;
  ByteArray<32> possession_key;  ///< Known only to those who hold the content.
};

namespace canonical {

/// `content` without the differences that do not change its meaning. Binary content, and JSON that
/// does not parse, comes back as it is: move it in to spare the copy.
Bytes canonicalize(MediaClass media_class, Bytes content);

ContentId content_id_from_canonical(MediaClass media_class, BytesView canonical);

/// Takes time in proportion to the content: inside a task it belongs in run_blocking().
DerivedContent derive(MediaClass media_class, Bytes content);

/// The number by which a content DID names the content.
std::uint64_t content_acl_id(const ContentId& content_id);

}  // namespace canonical
}  // namespace corvenna
