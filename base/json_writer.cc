/*
 * Turns Json values into text and builds objects from member lists. Writer walks a value
 * recursively and appends to a string that the caller owns; strings go through
 * append_json_string() and finite floats through append_decimal(). Between calls it keeps only the
 * nesting depth, which sets the indentation of the pretty layout.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/decimal.h"
#include "base/json.h"
#include "base/utf8.h"

namespace corvenna {
namespace {

// A backslash, `u` and four hex digits. A character copied as UTF-8 takes at most four bytes and
// U+FFFD three, so this bounds whatever write_character() adds in one call.
constexpr std::size_t LONGEST_ESCAPE = 6;

/// The letter that follows the backslash for each ASCII character; 0 for one that stands as it is.
constexpr auto ESCAPES = [] {
  std::array<char, 0x80> letters{};
  // Every control character first gets the long form; the loop below must come second to give some
  // of them a short one. Line feed thus ends up with `n`, while 0x1F keeps `u`.
  std::fill_n(letters.begin(), 0x20, 'u');
  for (const std::string_view pair : {"\"\"", "\\\\", "\bb", "\ff", "\nn", "\rr", "\tt"}) {
    letters[pair[0]] = pair[1];
  }
  return letters;
}();

/// Takes one character off `text` and writes it to `out`. Returns the end of what it wrote.
char* write_character(char* out, std::string_view& text) {
  const auto byte = static_cast<unsigned char>(text.front());
  // Not ASCII, so a whole sequence is decoded and either copied unchanged or replaced by one
  // U+FFFD. The caller's loop ends only because each step takes at least one byte off `text`.
  if (byte >= ESCAPES.size()) {
    const Utf8Step step = decode_utf8(text);
    out = std::ranges::copy(step.well_formed ? text.substr(0, step.length) : "\uFFFD", out).out;
    text.remove_prefix(step.length);
    return out;
  }
  text.remove_prefix(1);
  const char letter = ESCAPES[byte];
  if (letter == 0) {
    *out++ = static_cast<char>(byte);
    return out;
  }
  *out++ = '\\';
  *out++ = letter;
  // Only control characters without a short escape have the letter `u`: 0x1F is written as a
  // backslash and `u001f`.
  return letter == 'u' ? fmt::format_to(out, "{:04x}", byte) : out;
}

class Writer {
 public:
  enum class Layout { Compact, Pretty };

  Writer(std::string& out, Layout layout) : out_(out), pretty_(layout == Layout::Pretty) {}

  void write(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object:
        return write_list('{', value.get_ref<const Json::object_t&>(), '}');
      case Json::value_t::array:
        return write_list('[', value.get_ref<const Json::array_t&>(), ']');
      case Json::value_t::string:
        return append_json_string(out_, value.get_ref<const std::string&>());
      case Json::value_t::number_integer:
        return write_integer(fmt::format_int(value.get<std::int64_t>()));
      // Kept apart from the signed case, since a number above the largest int64_t would come out
      // negative there.
      case Json::value_t::number_unsigned:
        return write_integer(fmt::format_int(value.get<std::uint64_t>()));
      case Json::value_t::number_float:
        return write_float(value.get<double>());
      case Json::value_t::boolean:
        out_ += value.get<bool>() ? "true" : "false";
        return;
      // Besides null this takes in binary and discarded values, which have no form in JSON.
      default:
        out_ += "null";
    }
  }

 private:
  // Chosen by overload when write_list() goes through an object, whose items are pairs of key and
  // value. The items of an array are Json values and go to the public write().
  void write(const Json::object_t::value_type& member) {
    append_json_string(out_, member.first);
    out_ += ':';
    if (pretty_) out_ += ' ';
    write(member.second);
  }

  template <class List>
  void write_list(char opening, const List& items, char closing) {
    out_ += opening;
    ++depth_;
    for (bool first = true; const auto& item : items) {
      if (!std::exchange(first, false)) out_ += ',';
      start_line();
      write(item);
    }
    --depth_;
    // Comes after the depth has dropped, so the closing bracket lines up with the line that opened
    // the list. An empty list stays on one line, as `[]`.
    if (!items.empty()) start_line();
    out_ += closing;
  }

  void write_integer(const fmt::format_int& digits) { out_.append(digits.data(), digits.size()); }

  void write_float(double value) {
    if (std::isfinite(value)) {
      append_decimal(out_, value, FLOAT_STYLE);
    } else {
      out_ += "null";
    }
  }

  void start_line() {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(2 * depth_, ' ');
  }

  std::string& out_;
  bool pretty_;
  std::size_t depth_ = 0;
};

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  // Through a buffer, since an answer's text has an escape every few characters.
  std::array<char, 512> buffer;
  out += '"';
  // A character is started only at offset 505 or below, so with its six bytes at most it ends by
  // 511, inside the 512 of the buffer. The buffer is then flushed and filled again from the start.
  while (!text.empty()) {
    char* end = buffer.data();
    while (!text.empty() && end < buffer.end() - LONGEST_ESCAPE) end = write_character(end, text);
    out.append(buffer.data(), end - buffer.data());
  }
  out += '"';
}

void append_compact_json(std::string& out, const Json& value) {
  Writer(out, Writer::Layout::Compact).write(value);
}

std::string to_compact_json(const Json& value) {
  std::string out;
  append_compact_json(out, value);
  return out;
}

std::string to_pretty_json(const Json& value) {
  std::string out;
  Writer(out, Writer::Layout::Pretty).write(value);
  return out;
}

Json json_object(std::initializer_list<JsonMember> members) {
  Json::object_t object;
  for (const JsonMember& member : members) {
    // The hint makes each insertion cheap if the members are listed in byte order of their keys;
    // any other order gives the same object, only more slowly. Of two equal keys the first stays,
    // whereas in parse_json() the later wins.
    object.emplace_hint(object.end(), member.key, std::move(member.value));
  }
  return object;
}

}  // namespace corvenna
