#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

// An argument record is a struct that describes itself in `static constexpr auto record()`. That
// one declaration gives both its reader (read.h) and its published schema (schema.h). The type of
// each member gives the field's kind and presence:
//
//   std::string, bool, float, std::uint32_t, std::int32_t, std::int64_t,
//   StringMap, Json, another record      required
//   std::optional of one of these        may be absent or null
//   std::vector, Flag                    may be absent, and is then empty or false

namespace corvenna {

using StringMap = std::map<std::string, std::string>;

/// A boolean that is false when it is left out.
struct Flag {
  bool value = false;
};

template <class Owner, class Member>
struct Field {
  std::string_view key;
  Member Owner::* member;
  std::string_view description;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(std::string_view key, Member Owner::* member,
                                     std::string_view description = {}) {
  return {key, member, description};
}

/// What is said of a record apart from its fields.
struct RecordHead {
  std::string_view name;
  std::string_view description;
  bool rejects_unknown_keys = false;
};

template <class... Fields>
struct Record {
  constexpr Record(std::string_view name, std::string_view description, Fields... declared)
      : head{name, description}, fields(declared...) {}

  /// Makes a key that names no field an error; otherwise it is skipped.
  constexpr Record rejecting_unknown_keys() && {
    head.rejects_unknown_keys = true;
    return *this;
  }

  /// An array of what `convert` makes of each field, in the order of declaration.
  template <class Convert>
  auto map_fields(Convert convert) const {
    return std::apply([&](const auto&... each) { return std::array{convert(each)...}; }, fields);
  }

  RecordHead head;
  std::tuple<Fields...> fields;
};

/// One of several records, chosen by a member of the same object. The struct that returns this from
/// `static constexpr auto tagged_union()` holds the records in a std::variant named `variant`, and
/// each of them names its tag value in `TAG`.
struct TaggedUnion {
  std::string_view name;
  std::string_view description;
  std::string_view tag_key;
};

template <class T>
concept IsRecord = requires { T::record(); };

template <class T>
concept IsTaggedUnion = requires { T::tagged_union(); };

template <class T>
inline constexpr bool IS_REQUIRED = true;
template <class T>
inline constexpr bool IS_REQUIRED<std::optional<T>> = false;
template <class T>
inline constexpr bool IS_REQUIRED<std::vector<T>> = false;
template <>
inline constexpr bool IS_REQUIRED<Flag> = false;

}  // namespace corvenna
