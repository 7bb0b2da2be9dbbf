#pragma once

#include <string>
#include <string_view>

namespace corvenna {

/// How a dialect of JSON lays out the shortest digits that read back as a double.
struct DecimalStyle {
  int min_plain_exponent;          ///< Magnitudes below ten to this power get an exponent.
  int max_plain_exponent;          ///< So do those from ten times ten to this power.
  std::string_view whole_suffix;   ///< Follows a whole number in plain notation.
  std::string_view exponent_plus;  ///< The sign of a positive exponent.
};

/// 1.0, 0.00001, 1.5e-7, 1e16: what this program writes.
inline constexpr DecimalStyle FLOAT_STYLE{-5, 15, ".0", ""};

/// 1, 0.000001, 1e-7, 1e+21: ECMAScript's rule, which RFC 8785 prescribes (but for negative zero).
inline constexpr DecimalStyle ECMASCRIPT_STYLE{-6, 20, "", "+"};

/// Appends the finite `value`. Negative zero keeps its sign.
void append_decimal(std::string& out, double value, const DecimalStyle& style);

}  // namespace corvenna
