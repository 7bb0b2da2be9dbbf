#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/src/keys/verifying_key.h"

namespace corvenna {

enum class DidParseError { UnknownMethod, InvalidIdSegment, InvalidKey };

std::string to_string(DidParseError error);

/// Names an identity, a tenant group or a piece of content. Copying it allocates nothing.
class CorvennaDid {
 public:
  struct Key {
    VerifyingKey key;
    std::array<char, 56> text;  ///< Kept because base58 is slow and every call needs it.
    auto operator<=>(const Key&) const = default;
  };
  struct Group {
    std::uint64_t number;
    auto operator<=>(const Group&) const = default;
  };
  struct Content {
    std::uint64_t number;
    auto operator<=>(const Content&) const = default;
  };
  using Form = std::variant<Key, Group, Content>;

  static CorvennaDid key(const VerifyingKey& key);
  static CorvennaDid group(std::uint64_t number) { return CorvennaDid(Group{number}); }
  static CorvennaDid content(std::uint64_t acl_id) { return CorvennaDid(Content{acl_id}); }

  /// The group whose number is the FNV-1a hash of `group_id`.
  static CorvennaDid group_named(std::string_view group_id);

  static std::expected<CorvennaDid, DidParseError> parse(std::string_view text);

  const Form& form() const { return form_; }

  /// Null unless this is a Key.
  const VerifyingKey* verifying_key() const;

  auto operator<=>(const CorvennaDid&) const = default;

 private:
  explicit CorvennaDid(const Form& form) : form_(form) {}

  Form form_;
};

/// "did:key:z6Mk…", "did:corvenna:group:{n}" or "did:corvenna:content:{n}".
std::string to_string(const CorvennaDid& did);

}  // namespace corvenna
