#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "sdk/src/ucan/cbor_head.h"
#include "sdk/src/ucan/cid.h"

namespace corvenna::cbor {

/// A view of one DAG-CBOR item, or of none. Asking it for what it is not gives nothing, so a path
/// needs checking only at its end: `root[1]["h"].bytes()`.
class Item {
 public:
  Item() = default;

  /// `encoding` must be a result of reencode(), and outlive the item and all that is read from it.
  explicit Item(BytesView encoding) : encoding_(encoding) {}

  BytesView encoding() const { return encoding_; }

  bool exists() const { return !encoding_.empty(); }
  bool is_null() const { return encoding_.starts_with(NULL_BYTE); }
  bool is(Major major) const { return argument(major).has_value(); }

  std::optional<std::string_view> text() const { return content(Major::Text); }
  std::optional<BytesView> bytes() const { return content(Major::ByteString); }
  std::optional<Cid> link() const;

  /// The number of an array's elements or of a map's members; 0 for anything else.
  std::size_t size() const;

  /// Empty unless this is an array.
  std::vector<Item> elements() const;

  /// Empty unless this is a map.
  std::vector<std::pair<std::string_view, Item>> members() const;

  /// Lookups walk the item from its start.
  Item operator[](std::size_t index) const;
  Item operator[](std::string_view key) const;

 private:
  std::optional<std::size_t> argument(Major major) const;

  /// What follows the head, if that is of the type `major`.
  std::optional<BytesView> content(Major major) const;

  BytesView encoding_;
};

}  // namespace corvenna::cbor
