/*
 * Derives a record's schema from the static types of its fields. record_schema makes a builder for
 * a single use, whose root() describes the record inline through object_of and then has finish
 * attach the definitions met on the way. Each field's type selects an overload of of(): optionals
 * and vectors recurse into their element type, while nested records and tagged unions become
 * references.
 */
#pragma once

#include <functional>
#include <span>
#include <type_traits>

#include "base/json.h"
#include "src/tools/record/record.h"

namespace corvenna {

/// Builds the JSON Schema (draft 2020-12) of one record and of those nested in it.
class SchemaBuilder {
 public:
  // Callable only on an rvalue, because finish empties definitions_. Its argument is built before
  // finish runs, so by then the definitions are complete.
  template <IsRecord T>
  Json root() && {
    return finish(object_of<T>(), T::record().head.name);
  }

 private:
  // Carries a type as an empty value, so that overloads can be chosen without making a T.
  template <class T>
  using Kind = std::type_identity<T>;

  struct Property {
    std::string_view key;
    std::string_view description;
    bool required;
    Json schema;
  };

  // One overload a kind.
  static Json of(Kind<std::string>);
  static Json of(Kind<bool>);
  static Json of(Kind<Flag>);
  static Json of(Kind<std::uint32_t>);
  static Json of(Kind<std::int32_t>);
  static Json of(Kind<std::int64_t>);
  static Json of(Kind<float>);
  static Json of(Kind<StringMap>);
  static Json of(Kind<Json>);
  static Json of(Kind<std::vector<std::string>>);

  // An optional string yields the type ["string", "null"] with the default null.
  template <class T>
  Json of(Kind<std::optional<T>>) {
    return nullable(of(Kind<T>()));
  }

  template <class T>
  Json of(Kind<std::vector<T>>) {
    return array_of(of(Kind<T>()));
  }

  template <IsRecord T>
  Json of(Kind<T>) {
    return refer_to(T::record().head.name, [this] { return object_of<T>(); });
  }

  template <IsTaggedUnion T>
  Json of(Kind<T>) {
    return refer_to(T::tagged_union().name,
                    [this] { return union_of(T::tagged_union(), Kind<decltype(T::variant)>()); });
  }

  template <IsRecord T>
  Json object_of() {
    return object(
        T::record().head, T::record().map_fields([&]<class Member>(const Field<T, Member>& field) {
          return Property{field.key, field.description, IS_REQUIRED<Member>, of(Kind<Member>())};
        }));
  }

  // The variants are written inline, not through refer_to, because with_tag adds this union's key
  // to each one. oneOf demands exactly one match, so the TAG values must differ.
  template <class... Variants>
  Json union_of(const TaggedUnion& tagged, Kind<std::variant<Variants...>>) {
    const Json::array_t variants{with_tag(object_of<Variants>(), tagged.tag_key, Variants::TAG)...};
    return json_object({{"description", tagged.description}, {"oneOf", variants}});
  }

  static Json nullable(Json schema);
  static Json array_of(Json items);
  static Json object(const RecordHead& head, std::span<const Property> properties);
  static Json with_tag(Json object, std::string_view key, std::string_view value);

  /// A reference to the definition `name`, which `define` makes the first time.
  Json refer_to(std::string_view name, const std::function<Json()>& define);
  Json finish(Json schema, std::string_view title);

  // Keyed by published name. Two types with one name would share whichever definition came first,
  // so names must be unique.
  Json::object_t definitions_;
};

template <IsRecord T>
Json record_schema() {
  return SchemaBuilder().root<T>();
}

}  // namespace corvenna
