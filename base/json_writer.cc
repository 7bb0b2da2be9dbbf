#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "base/decimal.h"
#include "base/json.h"
#include "base/utf8.h"

namespace corvenna {
namespace {

bool is_plain_ascii(char symbol) {
  const auto byte = static_cast<unsigned char>(symbol);
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

void append_escape(std::string& out, char symbol) {
  constexpr std::string_view ESCAPED = "\"\n\\\t\r\b\f";
  constexpr std::string_view LETTERS = "\"n\\trbf";
  out += '\\';
  if (const auto* found = std::ranges::find(ESCAPED, symbol); found != ESCAPED.end()) {
    out += LETTERS[found - ESCAPED.begin()];
  } else {
    fmt::format_to(std::back_inserter(out), "u{:04x}", static_cast<int>(symbol));
  }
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
      case Json::value_t::number_unsigned:
        return write_integer(fmt::format_int(value.get<std::uint64_t>()));
      case Json::value_t::number_float:
        return write_float(value.get<double>());
      case Json::value_t::boolean:
        out_ += value.get<bool>() ? "true" : "false";
        return;
      default:
        out_ += "null";
    }
  }

 private:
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
  out += '"';
  while (true) {
    const std::size_t plain = std::ranges::find_if_not(text, is_plain_ascii) - text.begin();
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;

    if (static_cast<unsigned char>(text.front()) < 0x80) {
      append_escape(out, text.front());
      text.remove_prefix(1);
    } else {
      const Utf8Step step = decode_utf8(text);
      append_utf8(out, step.code_point);
      text.remove_prefix(step.length);
    }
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
    object.emplace_hint(object.end(), member.key, std::move(member.value));
  }
  return object;
}

}  // namespace corvenna
