/*
 * Reads a re-encoded item in place, without building a tree. Lookups parse heads from the item's
 * start, and take_item() finds where each element ends. The unchecked dereferences and lengths
 * rely on reencode() having checked every head, length, key and link.
 */
#include "sdk/src/ucan/cbor_item.h"

namespace corvenna::cbor {
namespace {

/// Takes the first of the valid items in `rest` off its front.
Item take_item(BytesView& rest) {
  const BytesView start = rest;
  // `pending` counts the items still to be read, which replaces recursion. For [1, [2]] it runs 1,
  // 2, 1, 1, 0: the outer array adds two and the inner one adds one, and each item read takes one
  // off.
  for (std::size_t pending = 1; pending > 0; --pending) {
    const auto [major, argument] = *take_head(rest);
    if (major == Major::ByteString || major == Major::Text) rest.remove_prefix(argument);
    if (major == Major::Array) pending += argument;
    if (major == Major::Map) pending += 2 * argument;
    if (major == Major::Tag) ++pending;
  }
  return Item(start.substr(0, start.size() - rest.size()));
}

}  // namespace

std::optional<Cid> Item::link() const {
  const auto tagged = content(Major::Tag);
  if (!tagged) return std::nullopt;
  // The tag's content is a byte string whose first byte is a zero prefix; the CID follows it.
  return *Cid::read(Item(*tagged).bytes()->substr(1));
}

std::size_t Item::size() const {
  return argument(is(Major::Map) ? Major::Map : Major::Array).value_or(0);
}

std::vector<Item> Item::elements() const {
  std::vector<Item> elements;
  // The view ends where the array does, so the loop needs no count.
  for (BytesView rest = content(Major::Array).value_or(""); !rest.empty();) {
    elements.push_back(take_item(rest));
  }
  return elements;
}

std::vector<std::pair<std::string_view, Item>> Item::members() const {
  std::vector<std::pair<std::string_view, Item>> members;
  for (BytesView rest = content(Major::Map).value_or(""); !rest.empty();) {
    const std::string_view key = *take_item(rest).text();
    members.emplace_back(key, take_item(rest));
  }
  return members;
}

Item Item::operator[](std::size_t index) const {
  for (BytesView rest = content(Major::Array).value_or(""); !rest.empty(); --index) {
    const Item element = take_item(rest);
    if (index == 0) return element;
  }
  // An index past the end gives the item that is none, on which further lookups find nothing
  // either.
  return {};
}

Item Item::operator[](std::string_view key) const {
  for (BytesView rest = content(Major::Map).value_or(""); !rest.empty();) {
    const bool found = take_item(rest).text() == key;
    // Taken even when the key does not match, so that `rest` moves on by a whole pair.
    const Item value = take_item(rest);
    if (found) return value;
  }
  return {};
}

std::optional<std::size_t> Item::argument(Major major) const {
  BytesView rest = encoding_;
  const auto head = take_head(rest);
  if (!head || head->major != major) return std::nullopt;
  return head->argument;
}

std::optional<BytesView> Item::content(Major major) const {
  BytesView rest = encoding_;
  const auto head = take_head(rest);
  if (!head || head->major != major) return std::nullopt;
  return rest;
}

}  // namespace corvenna::cbor
