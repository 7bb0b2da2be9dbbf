/*
 * Matches a JSON object or array against the slots of a record and lets each slot's own reader
 * fill its member. Objects are matched by key and arrays by position, and the first fault ends the
 * reading with a message for the agent. For a tagged union take_tag() has to run first: it checks
 * the shape, picks the variant and removes the tag, and read_variant_fields() then reads what
 * remains.
 */
#include <algorithm>

#include <fmt/format.h>

#include "src/tools/record/read.h"

namespace corvenna::reading {
namespace {

std::unexpected<std::string> missing_field(std::string_view key) {
  return failure("missing field `{}`", key);
}

// Three names give "one of `a`, `b`, `c`", two give "`a` or `b`", and one gives just "`a`".
std::string one_of(std::span<const std::string_view> names) {
  return fmt::format("{}`{}`", names.size() > 2 ? "one of " : "",
                     fmt::join(names, names.size() > 2 ? "`, `" : "` or `"));
}

std::string count_elements(std::size_t count) {
  return fmt::format("{} element{}", count, count == 1 ? "" : "s");
}

std::unexpected<std::string> unknown_field(std::string_view key, std::span<const Slot> slots) {
  std::vector<std::string_view> keys(slots.size());
  std::ranges::transform(slots, keys.begin(), &Slot::key);
  return failure("unknown field `{}`, expected {}", key, one_of(keys));
}

// Walks the members that were sent, not the slots, so a wrong type or a rejected key is reported
// before any missing field.
ReadResult<void> read_members(Json::object_t& members, const RecordHead& head,
                              std::span<const Slot> slots) {
  for (auto& [key, value] : members) {
    if (const auto slot = std::ranges::find(slots, key, &Slot::key); slot != slots.end()) {
      RETURN_IF_ERROR(slot->read(value, slot->member));
    } else if (head.rejects_unknown_keys) {
      return unknown_field(key, slots);
    }
  }
  // Still valid after the loop above, because reading may move a value out of `members` but leaves
  // its key in place.
  for (const Slot& slot : slots) {
    if (slot.required && !members.contains(slot.key)) return missing_field(slot.key);
  }
  return {};
}

/// Reads the positional form of the record called `what`; `surplus` says what was expected of an
/// array that is too long.
ReadResult<void> read_elements(Json::array_t& elements, std::span<const Slot> slots,
                               std::string_view what, std::string_view surplus) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i < elements.size()) {
      RETURN_IF_ERROR(slots[i].read(elements[i], slots[i].member));
    } else if (slots[i].required) {
      // With three required fields and two elements, this stops at index 2 and reports length 2
      // against 3 elements.
      return failure("invalid length {}, expected {} with {}", i, what,
                     count_elements(slots.size()));
    }
  }
  // Checked last, so a bad element among the expected ones is reported before the surplus.
  if (elements.size() <= slots.size()) return {};
  return failure("invalid length {}, expected {}", elements.size(), surplus);
}

}  // namespace

ReadResult<void> read_fields(Json& value, const RecordHead& head, std::span<const Slot> slots) {
  if (value.is_object()) return read_members(value.get_ref<Json::object_t&>(), head, slots);
  const std::string what = fmt::format("struct {}", head.name);
  if (!value.is_array()) return invalid_type(value, what);
  return read_elements(value.get_ref<Json::array_t&>(), slots, what, "fewer elements in array");
}

ReadResult<std::size_t> take_tag(Json& value, const TaggedUnion& tagged,
                                 std::span<const std::string_view> tags) {
  if (!value.is_structured()) {
    return invalid_type(value, fmt::format("internally tagged enum {}", tagged.name));
  }
  // In an array the tag is the first element. An empty array has begin() equal to end(), so it is
  // reported as a missing tag just like an object without the key.
  const auto tag = value.is_object() ? value.find(tagged.tag_key) : value.begin();
  if (tag == value.end()) return missing_field(tagged.tag_key);
  if (!tag->is_string()) return invalid_type(*tag, "variant identifier");

  const auto& name = tag->get_ref<const std::string&>();
  const auto found = std::ranges::find(tags, name);
  if (found == tags.end()) return failure("unknown variant `{}`, expected {}", name, one_of(tags));
  // Without this the tag would count as an unknown key in an object and shift every field by one
  // in an array. It must follow the last use of `name`, which refers into the erased element;
  // `found` points into `tags` and stays valid.
  value.erase(tag);
  return found - tags.begin();
}

ReadResult<void> read_variant_fields(Json& value, const TaggedUnion& tagged, const RecordHead& head,
                                     std::span<const Slot> slots) {
  if (value.is_object()) return read_members(value.get_ref<Json::object_t&>(), head, slots);
  // Relies on take_tag() having refused everything but objects and arrays. The tag is already
  // gone, so the lengths in the messages count fields only.
  return read_elements(value.get_ref<Json::array_t&>(), slots,
                       fmt::format("struct variant {}::{}", tagged.name, head.name),
                       count_elements(slots.size()) + " in sequence");
}

}  // namespace corvenna::reading
