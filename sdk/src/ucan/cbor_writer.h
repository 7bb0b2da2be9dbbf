#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"
#include "sdk/src/ucan/cbor_head.h"
#include "sdk/src/ucan/cid.h"

namespace corvenna::cbor {

/// The order of map keys in DAG-CBOR: shorter ones first, then by their bytes.
struct KeyOrder {
  bool operator()(std::string_view left, std::string_view right) const {
    return left.size() != right.size() ? left.size() < right.size() : left < right;
  }
};

/// Appends DAG-CBOR items to a buffer. After array() the caller writes that many items; after map()
/// that many pairs of a text and an item, in KeyOrder.
class Writer {
 public:
  explicit Writer(Bytes& out) : out_(out) {}

  Writer& array(std::size_t count) { return head({Major::Array, count}); }
  Writer& map(std::size_t count) { return head({Major::Map, count}); }
  Writer& text(std::string_view value) { return head({Major::Text, value.size()}).raw(value); }
  Writer& bytes(BytesView value) { return head({Major::ByteString, value.size()}).raw(value); }
  Writer& null() { return raw({&NULL_BYTE, 1}); }

  Writer& link(const Cid& cid) {
    head({Major::Tag, LINK_TAG}).head({Major::ByteString, 1 + cid.bytes().size()});
    out_ += '\0';
    return raw(cid.bytes());
  }

  /// Appends what is encoded already.
  Writer& raw(BytesView encoded) {
    out_ += encoded;
    return *this;
  }

 private:
  Writer& head(Head value) {
    append_head(out_, value);
    return *this;
  }

  Bytes& out_;
};

}  // namespace corvenna::cbor
