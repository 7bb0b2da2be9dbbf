/*
 * Encodes a request in two steps. libprotobuf first serializes it deterministically; then
 * without_needless_fields() copies the result field by field, guided by the descriptor, and leaves
 * out what the protocol omits.
 */
#include "sdk/src/transport/encode_request.h"

#include <limits>

#include <fmt/format.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "sdk/src/transport/wire_reader.h"

namespace corvenna {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Seven bits at a time, lowest first, with the high bit set on all but the last byte: 300 becomes
// AC 02.
void append_varint(Bytes& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out += static_cast<char>(value | 0x80);
  out += static_cast<char>(value);
}

/// Takes a value of any wire type but the groups, without its length.
BytesView take_value(WireReader& reader, WireType type) {
  // Nothing is checked before it is dereferenced, so the input must be well-formed, as
  // libprotobuf's own output is.
  if (type == WireType::LengthDelimited) return *reader.take(*reader.varint());
  if (type != WireType::Varint) return *reader.take(type == WireType::SixtyFourBit ? 8 : 4);
  // A copy of the reader finds where the varint ends, so that its bytes can be taken still
  // encoded.
  WireReader ahead = reader;
  ahead.varint();
  return *reader.take(reader.remaining() - ahead.remaining());
}

bool is_needless(const FieldDescriptor& field, BytesView value) {
  // Only strings, bytes and messages can be empty here; a zero number still has its byte and
  // stays.
  if (field.containing_type()->options().map_entry()) return value.empty();
  if (field.is_repeated() || field.has_presence()) return false;
  const bool is_float =
      field.type() == FieldDescriptor::TYPE_FLOAT || field.type() == FieldDescriptor::TYPE_DOUBLE;
  // Little-endian, -0.0 is all zeros but for the sign bit in the last byte: 00 00 00 80 for a
  // float.
  return is_float && value.back() == '\x80' && value.find_first_not_of('\0') == value.size() - 1;
}

/// libprotobuf writes -0.0 and empty map keys and values, which the protocol leaves out. This
/// copies what it wrote without them.
Bytes without_needless_fields(const Descriptor& type, BytesView encoded) {
  Bytes out;
  out.reserve(encoded.size());
  for (WireReader reader(encoded); reader.remaining() > 0;) {
    const std::uint64_t key = *reader.varint();
    const auto wire_type = WireType(key & WIRE_TYPE_MASK);
    const FieldDescriptor* field = type.FindFieldByNumber(static_cast<int>(key >> WIRE_TYPE_BITS));
    // Unknown fields come last, and only a message taken from a reply has any.
    if (field == nullptr) break;

    BytesView value = take_value(reader, wire_type);
    Bytes nested;
    if (field->message_type() != nullptr) {
      // Done before the length is written, since dropping inner fields shortens the value. An
      // entry's message may become empty and then be dropped too.
      nested = without_needless_fields(*field->message_type(), value);
      value = nested;
    }
    if (is_needless(*field, value)) continue;
    append_varint(out, key);
    if (wire_type == WireType::LengthDelimited) append_varint(out, value.size());
    out += value;
  }
  return out;
}

}  // namespace

StatusResult<Bytes> encode_request(const google::protobuf::Message& message) {
  // This also caches the sizes that SerializeWithCachedSizes() relies on, so the message must not
  // change in between.
  const std::size_t size = message.ByteSizeLong();
  if (size > std::numeric_limits<int>::max()) {
    return std::unexpected(Status{
        StatusCode::OutOfRange, fmt::format("a request of {} bytes is too large to encode", size)});
  }
  Bytes encoded(size, '\0');
  {
    // The streams end with this block, which flushes them before the buffer is read.
    google::protobuf::io::ArrayOutputStream array(encoded.data(), static_cast<int>(size));
    google::protobuf::io::CodedOutputStream output(&array);
    output.SetSerializationDeterministic(true);
    message.SerializeWithCachedSizes(&output);
  }
  return without_needless_fields(*message.GetDescriptor(), encoded);
}

}  // namespace corvenna
