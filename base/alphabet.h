#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvenna {

/// The digits of a text encoding of bytes, with the way back from a symbol to its value.
class Alphabet {
 public:
  enum class Case { Exact, Either };

  static constexpr std::uint8_t INVALID = 0xFF;

  consteval explicit Alphabet(std::string_view symbols, Case letters = Case::Exact)
      : symbols_(symbols) {
    values_.fill(INVALID);
    for (std::size_t value = 0; value < symbols.size(); ++value) {
      const char symbol = symbols[value];
      values_[symbol] = value;
      if (letters == Case::Either && symbol >= 'a' && symbol <= 'z') {
        values_[symbol - 'a' + 'A'] = value;
      }
    }
  }

  constexpr unsigned size() const { return symbols_.size(); }
  constexpr char symbol(unsigned value) const { return symbols_[value]; }

  /// The value of `symbol`, or INVALID.
  constexpr std::uint8_t value(char symbol) const {
    return values_[static_cast<unsigned char>(symbol)];
  }

 private:
  std::string_view symbols_;
  std::array<std::uint8_t, 256> values_{};
};

}  // namespace corvenna
