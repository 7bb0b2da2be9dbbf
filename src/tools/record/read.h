#pragma once

#include <expected>
#include <span>

#include "base/json.h"
#include "base/result.h"
#include "src/tools/record/record.h"

namespace corvenna {

/// The error is the text that the agent sees after "invalid arguments: ".
template <class T>
using ReadResult = std::expected<T, std::string>;

namespace reading {

/// One field of the record that is being read.
struct Slot {
  std::string_view key;
  bool required;
  void* member;
  ReadResult<void> (*read)(Json& value, void* member);
};

std::unexpected<std::string> invalid_type(const Json& value, std::string_view expected);

ReadResult<void> read_fields(Json& value, const RecordHead& head, std::span<const Slot> slots);

/// Takes the tag out of `value` and returns its index among `tags`.
ReadResult<std::size_t> take_tag(Json& value, const TaggedUnion& tagged,
                                 std::span<const std::string_view> tags);

/// Reads what take_tag() left.
ReadResult<void> read_variant_fields(Json& value, const TaggedUnion& tagged, const RecordHead& head,
                                     std::span<const Slot> slots);

// One overload a kind. Each may move out of `value`.
ReadResult<void> read(Json& value, std::string& out);
ReadResult<void> read(Json& value, bool& out);
ReadResult<void> read(Json& value, Flag& out);
ReadResult<void> read(Json& value, std::uint32_t& out);
ReadResult<void> read(Json& value, std::int32_t& out);
ReadResult<void> read(Json& value, std::int64_t& out);
ReadResult<void> read(Json& value, float& out);
ReadResult<void> read(Json& value, StringMap& out);
ReadResult<void> read(Json& value, Json& out);
template <IsRecord T>
ReadResult<void> read(Json& value, T& out);
template <IsTaggedUnion T>
ReadResult<void> read(Json& value, T& out);

template <class T>
ReadResult<void> read(Json& value, std::optional<T>& out) {
  if (value.is_null()) return {};
  return read(value, out.emplace());
}

template <class T>
ReadResult<void> read(Json& value, std::vector<T>& out) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  for (Json& element : value) RETURN_IF_ERROR(read(element, out.emplace_back()));
  return {};
}

template <IsRecord T>
auto slots_of(T& record) {
  return T::record().map_fields([&]<class Member>(const Field<T, Member>& field) {
    return Slot{
        field.key, IS_REQUIRED<Member>, &(record.*field.member),
        [](Json& value, void* member) { return read(value, *static_cast<Member*>(member)); }};
  });
}

template <IsRecord T>
ReadResult<void> read(Json& value, T& out) {
  return read_fields(value, T::record().head, slots_of(out));
}

template <class... Variants>
ReadResult<void> read_variant(Json& value, const TaggedUnion& tagged,
                              std::variant<Variants...>& out) {
  ASSIGN_OR_RETURN(const std::size_t index, take_tag(value, tagged, std::array{Variants::TAG...}));
  out = std::array{std::variant<Variants...>(Variants())...}[index];
  return std::visit(
      [&](auto& chosen) {
        return read_variant_fields(value, tagged, chosen.record().head, slots_of(chosen));
      },
      out);
}

template <IsTaggedUnion T>
ReadResult<void> read(Json& value, T& out) {
  return read_variant(value, T::tagged_union(), out.variant);
}

}  // namespace reading

/// Reads a record from an object, or from an array of its fields in order. The first fault ends the
/// reading: members are examined in the order of their keys, and missing fields after that.
template <IsRecord T>
ReadResult<T> read_record(Json value) {
  T record{};
  RETURN_IF_ERROR(reading::read(value, record));
  return record;
}

}  // namespace corvenna
