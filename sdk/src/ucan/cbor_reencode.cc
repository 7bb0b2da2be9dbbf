/*
 * Checks one CBOR item and writes it again with the shortest heads and with map keys in KeyOrder.
 * copy_item() chooses by major type and recurses into arrays and maps, while each step takes bytes
 * off rest_ and appends to out_. A failure at any depth travels up as false, and run() then gives
 * nothing, whatever out_ holds by then.
 */
#include "sdk/src/ucan/cbor_reencode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "sdk/src/ucan/cbor_head.h"
#include "sdk/src/ucan/cbor_writer.h"

namespace corvenna::cbor {
namespace {

/// Copies items from the input to the output, and says of each whether it was valid. No count is
/// trusted: every step uses up input or fails.
class Reencoder {
 public:
  // Heads can only shrink and content keeps its length, so the output never outgrows this.
  explicit Reencoder(BytesView input) : rest_(input) { out_.reserve(input.size()); }

  std::optional<Bytes> run() && {
    // Bytes left over after the item make the whole input invalid.
    if (!copy_item(0) || !rest_.empty()) return std::nullopt;
    return std::move(out_);
  }

 private:
  /// A map's key, and the place of the key and its value in the output.
  struct Entry {
    // Points into the input, not the output, so it stays valid while out_ grows and is rearranged.
    std::string_view key;
    std::size_t offset;
    std::size_t length;
  };

  bool copy_item(std::size_t depth) {
    const BytesView start = rest_;
    const auto head = take_head(rest_);
    if (!head) return false;
    switch (head->major) {
      case Major::Unsigned:
      case Major::Negative:
        append_head(out_, *head);
        return true;
      case Major::ByteString:
      case Major::Text:
        return copy_string(*head).has_value();
      case Major::Array:
        // `depth` is the number of containers around this item. MAX_DEPTH of them may nest; one
        // more fails, which bounds the recursion.
        return depth < MAX_DEPTH && copy_array(head->argument, depth + 1);
      case Major::Map:
        return depth < MAX_DEPTH && copy_map(head->argument, depth + 1);
      case Major::Tag:
        return head->argument == LINK_TAG && copy_link();
      case Major::Simple:
        return copy_simple(start.substr(0, start.size() - rest_.size()), head->argument);
    }
    std::unreachable();
  }

  std::optional<BytesView> copy_string(Head head) {
    // Must come before substr(), which would quietly shorten the string.
    if (head.argument > rest_.size()) return std::nullopt;
    const BytesView content = rest_.substr(0, head.argument);
    if (head.major == Major::Text && !is_valid_utf8(content)) return std::nullopt;
    rest_.remove_prefix(content.size());
    append_head(out_, head);
    out_ += content;
    return content;
  }

  std::optional<BytesView> copy_next_string(Major major) {
    const auto head = take_head(rest_);
    if (!head || head->major != major) return std::nullopt;
    return copy_string(*head);
  }

  bool copy_array(std::uint64_t count, std::size_t depth) {
    append_head(out_, {Major::Array, count});
    for (; count > 0; --count) {
      if (!copy_item(depth)) return false;
    }
    return true;
  }

  bool copy_map(std::uint64_t count, std::size_t depth) {
    append_head(out_, {Major::Map, count});
    // Nothing is reserved by `count`, which a few bytes of input can make enormous.
    std::vector<Entry> entries;
    for (; count > 0; --count) {
      const std::size_t offset = out_.size();
      const auto key = copy_next_string(Major::Text);
      if (!key || !copy_item(depth)) return false;
      entries.push_back({*key, offset, out_.size() - offset});
    }
    if (!std::ranges::is_sorted(entries, KeyOrder(), &Entry::key)) sort_output(entries);
    // Sorting has made equal keys neighbours, so this finds every duplicate, and a map with one is
    // refused.
    return std::ranges::adjacent_find(entries, {}, &Entry::key) == entries.end();
  }

  /// Puts `entries`, with which the output ends, in order.
  void sort_output(std::vector<Entry>& entries) {
    // Has to be read before the sort, while the first entry is still the one that lies first.
    // Offsets count from the start of out_, hence the subtraction below. In {"b": 1, "a": 2} the
    // entries lie at 1 and 4, three bytes each; once "a" sorts first, bytes 3 to 5 of `unsorted`
    // are copied before 0 to 2.
    const std::size_t start = entries.front().offset;
    const Bytes unsorted = out_.substr(start);
    std::ranges::sort(entries, KeyOrder(), &Entry::key);
    out_.resize(start);
    for (const Entry& entry : entries) out_.append(unsorted, entry.offset - start, entry.length);
  }

  bool copy_link() {
    append_head(out_, {Major::Tag, LINK_TAG});
    const auto content = copy_next_string(Major::ByteString);
    if (!content || !content->starts_with('\0')) return false;
    const auto cid = Cid::read(content->substr(1));
    // The CID must account for everything after the prefix, so trailing bytes are refused.
    return cid && cid->bytes() == content->substr(1);
  }

  bool copy_simple(BytesView encoded, std::uint64_t argument) {
    // Copied as it came: append_head() would shorten the float 0.0, whose argument is 0, to a
    // single byte.
    out_ += encoded;
    const char first = encoded.front();
    // This first byte means an eight-byte argument, the bits of the double. NaN and the infinities
    // are refused, and shorter floats fail in the next test.
    if (first == FLOAT64_BYTE) return std::isfinite(std::bit_cast<double>(argument));
    return first == FALSE_BYTE || first == TRUE_BYTE || first == NULL_BYTE;
  }

  BytesView rest_;
  Bytes out_;
};

}  // namespace

std::optional<Bytes> reencode(BytesView bytes) { return Reencoder(bytes).run(); }

}  // namespace corvenna::cbor
