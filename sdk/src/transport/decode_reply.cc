/*
 * Decodes a reply in two passes over the same bytes. WireCheck first walks them against the
 * message's descriptor, descending into known submessages and stepping over unknown fields. At the
 * first fault each step returns false, and the field names are gathered on the way back out. Only
 * bytes that pass go to libprotobuf, which fills the message, so a fault found by the walk leaves
 * the message as it was.
 */
#include "sdk/src/transport/decode_reply.h"

#include <array>
#include <limits>

#include <fmt/format.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format.h>

#include "base/utf8.h"
#include "sdk/src/transport/wire_reader.h"

namespace corvenna {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

/// The most levels of messages below the reply itself. A map's entries are no level of their own.
constexpr int MAX_DEPTH = 100;

constexpr std::string_view INVALID_VARINT = "invalid varint";
constexpr std::string_view BUFFER_UNDERFLOW = "buffer underflow";
constexpr std::string_view RECURSION_LIMIT = "recursion limit reached";

// Indexed by the wire type's number, so the names must stay in that order. There are none for 6
// and 7, which read_key() refuses before a type gets here.
std::string_view name_of(WireType type) {
  static constexpr std::array NAMES = {"Varint",     "SixtyFourBit", "LengthDelimited",
                                       "StartGroup", "EndGroup",     "ThirtyTwoBit"};
  return NAMES[static_cast<std::size_t>(type)];
}

WireType wire_type_of(const FieldDescriptor& field) {
  using google::protobuf::internal::WireFormat;
  return static_cast<WireType>(WireFormat::WireTypeForFieldType(field.type()));
}

/// Walks through an encoded message as its descriptor tells, and stops at the first fault. It
/// allocates nothing until then. Each step returns whether all is well.
class WireCheck {
 public:
  explicit WireCheck(BytesView bytes) : reader_(bytes) {}

  // The reply itself is depth 0. Empty input is a valid reply with no fields.
  bool reply(const Descriptor& type) {
    while (reader_.remaining() > 0) {
      if (!field(type, 0)) return false;
    }
    return true;
  }

  /// The fields from the innermost outwards, then the reason.
  std::string fault() const { return path_ + reason_; }

 private:
  struct Key {
    int number;
    WireType type;
  };

  bool field(const Descriptor& type, int depth) {
    Key key{};
    if (!read_key(key)) return false;
    const FieldDescriptor* known = type.FindFieldByNumber(key.number);
    if (known == nullptr) return skip(key, depth);
    if (value(*known, key.type, depth)) return true;
    // Runs as the recursion unwinds, so the innermost field is appended first. A map's entry adds
    // nothing, and the map field that holds it is named instead.
    if (!type.options().map_entry()) path_ += fmt::format("{}.{}: ", type.name(), known->name());
    return false;
  }

  bool value(const FieldDescriptor& known, WireType found, int depth) {
    const WireType expected = wire_type_of(known);
    // A repeated number may come packed or one by one, however the field is declared. Here the
    // elements have no keys of their own, so each is read with the wire type that the field's type
    // calls for.
    if (found == WireType::LengthDelimited && known.is_packable()) {
      return delimited([&] { return skip({known.number(), expected}, depth); });
    }
    if (found != expected) {
      return fail(
          fmt::format("invalid wire type: {} (expected {})", name_of(found), name_of(expected)));
    }
    if (const Descriptor* nested = known.message_type()) {
      // An entry stays on the level of its map; a message that is the entry's value goes one
      // deeper.
      const int level = known.is_map() ? depth : depth + 1;
      if (level > MAX_DEPTH) return fail(RECURSION_LIMIT);
      return delimited([&] { return field(*nested, level); });
    }
    // Only strings need a look at their content. Numbers and bytes fields are just stepped over.
    if (known.type() != FieldDescriptor::TYPE_STRING) return skip({known.number(), found}, depth);
    BytesView text;
    return read_bytes(text) &&
           (is_valid_utf8(text) || fail("invalid string value: data is not UTF-8 encoded"));
  }

  /// Reads a length, then one `item` after another until they fill it.
  template <class Item>
  bool delimited(Item item) {
    const auto length = reader_.varint();
    if (!length) return fail(INVALID_VARINT);
    if (*length > reader_.remaining()) return fail(BUFFER_UNDERFLOW);
    // The reader is not confined to the length, so an item may run past its end. With 10 bytes
    // remaining and a length of 6, 4 must be left; two four-byte items leave 2, and the comparison
    // below reports it.
    const std::size_t after = reader_.remaining() - *length;
    while (reader_.remaining() > after) {
      if (!item()) return false;
    }
    return reader_.remaining() == after || fail("delimited length exceeded");
  }

  bool skip(Key key, int depth) {
    BytesView ignored;
    switch (key.type) {
      case WireType::Varint:
        return reader_.varint() || fail(INVALID_VARINT);
      case WireType::SixtyFourBit:
        return reader_.take(8) || fail(BUFFER_UNDERFLOW);
      case WireType::ThirtyTwoBit:
        return reader_.take(4) || fail(BUFFER_UNDERFLOW);
      case WireType::LengthDelimited:
        return read_bytes(ignored);
      case WireType::StartGroup:
        return skip_group(key.number, depth + 1);
      case WireType::EndGroup:
        return fail("unexpected end group tag");
    }
    std::unreachable();
  }

  // A group has no length, so its fields are read until the end key with its own number. An end
  // key with another number goes to skip(), which refuses it. Nested groups count towards the
  // depth, which bounds the recursion.
  bool skip_group(int number, int depth) {
    if (depth > MAX_DEPTH) return fail(RECURSION_LIMIT);
    for (Key key{}; read_key(key);) {
      if (key.type == WireType::EndGroup && key.number == number) return true;
      if (!skip(key, depth)) break;
    }
    return false;
  }

  bool read_key(Key& key) {
    const auto bits = reader_.varint();
    if (!bits) return fail(INVALID_VARINT);
    // Within 32 bits the field number has at most 29, so the cast to int below cannot overflow. A
    // key of 18, for example, is field 2 with wire type 2.
    if (*bits > std::numeric_limits<std::uint32_t>::max()) {
      return fail(fmt::format("invalid key value: {}", *bits));
    }
    key = {static_cast<int>(*bits >> WIRE_TYPE_BITS), WireType(*bits & WIRE_TYPE_MASK)};
    if (key.type > WireType::ThirtyTwoBit) {
      return fail(fmt::format("invalid wire type value: {}", *bits & WIRE_TYPE_MASK));
    }
    return key.number != 0 || fail("invalid tag value: 0");
  }

  bool read_bytes(BytesView& bytes) {
    const auto length = reader_.varint();
    if (!length) return fail(INVALID_VARINT);
    const auto taken = reader_.take(*length);
    if (!taken) return fail(BUFFER_UNDERFLOW);
    bytes = *taken;
    return true;
  }

  // Returns false so that a step can end in "|| fail(...)".
  bool fail(std::string_view reason) {
    reason_ = reason;
    return false;
  }

  WireReader reader_;
  std::string path_;
  std::string reason_;
};

std::unexpected<Status> undecodable(std::string_view fault) {
  return std::unexpected(
      Status{StatusCode::Internal, fmt::format("failed to decode Protobuf message: {}", fault)});
}

}  // namespace

StatusResult<void> decode_reply(BytesView bytes, google::protobuf::Message& message) {
  WireCheck check(bytes);
  if (!check.reply(*message.GetDescriptor())) return undecodable(check.fault());

  // The size must fit an int. GrpcCall passes on no reply above 4 MiB.
  google::protobuf::io::CodedInputStream input(unsigned_data(bytes),
                                               static_cast<int>(bytes.size()));
  // Each of the 100 levels may cost two, a map entry and the message in it, and the deepest
  // message may hold one more entry: 201.
  input.SetRecursionLimit(2 * MAX_DEPTH + 1);  // libprotobuf does count map entries.
  // All that it can still refuse is a key or a length padded to more than five bytes.
  if (!message.ParseFromCodedStream(&input)) return undecodable(INVALID_VARINT);
  return {};
}

}  // namespace corvenna
