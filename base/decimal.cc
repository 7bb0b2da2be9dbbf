/*
 * Takes a double's shortest round-trip digits from std::to_chars in scientific form, then only
 * moves the point or keeps the exponent as the style asks, so nothing is rounded here.
 */
#include "base/decimal.h"

#include <array>
#include <charconv>
#include <cmath>

namespace corvenna {

void append_decimal(std::string& out, double value, const DecimalStyle& style) {
  if (std::signbit(value)) out += '-';

  // The shortest digits come as d[.ddd]e±dd.
  std::array<char, 32> buffer;
  const char* end =
      std::to_chars(buffer.begin(), buffer.end(), std::abs(value), std::chars_format::scientific)
          .ptr;
  const std::string_view scientific(buffer.data(), end);
  const std::string_view mantissa = scientific.substr(0, scientific.find('e'));
  const char* sign = mantissa.end() + 1;
  int exponent = 0;
  // std::from_chars takes a minus but no plus, hence the step over it.
  std::from_chars(*sign == '+' ? sign + 1 : sign, end, exponent);

  if (exponent < style.min_plain_exponent || exponent > style.max_plain_exponent) {
    out.append(mantissa).append("e").append(exponent > 0 ? style.exponent_plus : "");
    out += std::to_string(exponent);
    return;
  }

  const char first = mantissa.front();
  const std::string_view rest = mantissa.size() > 1 ? mantissa.substr(2) : "";
  // 0.00015 arrives as 1.5 with exponent -4: three zeros follow the point, then 1 and 5.
  if (exponent < 0) {
    out.append("0.").append(-exponent - 1, '0').append(1, first).append(rest);
  } else if (const std::size_t whole = exponent; rest.size() <= whole) {
    // 1500 arrives as 1.5 with exponent 3: one digit of `rest` is used and two zeros fill up.
    out.append(1, first).append(rest).append(whole - rest.size(), '0').append(style.whole_suffix);
  } else {
    out.append(1, first).append(rest.substr(0, whole)).append(".").append(rest.substr(whole));
  }
}

}  // namespace corvenna
