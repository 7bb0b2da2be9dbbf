/*
 * Decodes text whose first character names its encoding, and offers base58 and base32 directly.
 * multibase_decode() strips that prefix and picks a route: the bit codec for alphabets with a
 * power of two for their size, convert_base() where the whole text is one large number, and
 * separate loops for base45 and emoji. All routes report failure as an empty optional, without a
 * reason.
 */
#include "base/multibase.h"

#include <algorithm>
#include <array>

#include "base/base64.h"
#include "base/bit_codec.h"
#include "base/hex.h"
#include "base/utf8.h"

namespace corvenna {
namespace {

constexpr Alphabet BASE2("01");
constexpr Alphabet BASE8("01234567");
constexpr Alphabet BASE10("0123456789");
// The small letters are listed because Case::Either adds a capital only for a small letter. They
// are also what base32_encode() writes.
constexpr Alphabet BASE32("abcdefghijklmnopqrstuvwxyz234567", Alphabet::Case::Either);
constexpr Alphabet BASE32_HEX("0123456789abcdefghijklmnopqrstuv", Alphabet::Case::Either);
constexpr Alphabet BASE32_Z("ybndrfg8ejkmcpqxot1uwisza345h769");
constexpr Alphabet BASE36("0123456789abcdefghijklmnopqrstuvwxyz", Alphabet::Case::Either);
constexpr Alphabet BASE45("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:");
constexpr Alphabet BASE58_BITCOIN("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");
constexpr Alphabet BASE58_FLICKR("123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
constexpr Alphabet BASE64_URL("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

// An entry's position is the byte it stands for, so reordering the table would change what
// existing text decodes to.
constexpr std::array<char32_t, 256> BASE256_EMOJI = {
    0x1F680, 0x1FA90, 0x02604, 0x1F6F0, 0x1F30C, 0x1F311, 0x1F312, 0x1F313, 0x1F314, 0x1F315,
    0x1F316, 0x1F317, 0x1F318, 0x1F30D, 0x1F30F, 0x1F30E, 0x1F409, 0x02600, 0x1F4BB, 0x1F5A5,
    0x1F4BE, 0x1F4BF, 0x1F602, 0x02764, 0x1F60D, 0x1F923, 0x1F60A, 0x1F64F, 0x1F495, 0x1F62D,
    0x1F618, 0x1F44D, 0x1F605, 0x1F44F, 0x1F601, 0x1F525, 0x1F970, 0x1F494, 0x1F496, 0x1F499,
    0x1F622, 0x1F914, 0x1F606, 0x1F644, 0x1F4AA, 0x1F609, 0x0263A, 0x1F44C, 0x1F917, 0x1F49C,
    0x1F614, 0x1F60E, 0x1F607, 0x1F339, 0x1F926, 0x1F389, 0x1F49E, 0x0270C, 0x02728, 0x1F937,
    0x1F631, 0x1F60C, 0x1F338, 0x1F64C, 0x1F60B, 0x1F497, 0x1F49A, 0x1F60F, 0x1F49B, 0x1F642,
    0x1F493, 0x1F929, 0x1F604, 0x1F600, 0x1F5A4, 0x1F603, 0x1F4AF, 0x1F648, 0x1F447, 0x1F3B6,
    0x1F612, 0x1F92D, 0x02763, 0x1F61C, 0x1F48B, 0x1F440, 0x1F62A, 0x1F611, 0x1F4A5, 0x1F64B,
    0x1F61E, 0x1F629, 0x1F621, 0x1F92A, 0x1F44A, 0x1F973, 0x1F625, 0x1F924, 0x1F449, 0x1F483,
    0x1F633, 0x0270B, 0x1F61A, 0x1F61D, 0x1F634, 0x1F31F, 0x1F62C, 0x1F643, 0x1F340, 0x1F337,
    0x1F63B, 0x1F613, 0x02B50, 0x02705, 0x1F97A, 0x1F308, 0x1F608, 0x1F918, 0x1F4A6, 0x02714,
    0x1F623, 0x1F3C3, 0x1F490, 0x02639, 0x1F38A, 0x1F498, 0x1F620, 0x0261D, 0x1F615, 0x1F33A,
    0x1F382, 0x1F33B, 0x1F610, 0x1F595, 0x1F49D, 0x1F64A, 0x1F639, 0x1F5E3, 0x1F4AB, 0x1F480,
    0x1F451, 0x1F3B5, 0x1F91E, 0x1F61B, 0x1F534, 0x1F624, 0x1F33C, 0x1F62B, 0x026BD, 0x1F919,
    0x02615, 0x1F3C6, 0x1F92B, 0x1F448, 0x1F62E, 0x1F646, 0x1F37B, 0x1F343, 0x1F436, 0x1F481,
    0x1F632, 0x1F33F, 0x1F9E1, 0x1F381, 0x026A1, 0x1F31E, 0x1F388, 0x0274C, 0x0270A, 0x1F44B,
    0x1F630, 0x1F928, 0x1F636, 0x1F91D, 0x1F6B6, 0x1F4B0, 0x1F353, 0x1F4A2, 0x1F91F, 0x1F641,
    0x1F6A8, 0x1F4A8, 0x1F92C, 0x02708, 0x1F380, 0x1F37A, 0x1F913, 0x1F619, 0x1F49F, 0x1F331,
    0x1F616, 0x1F476, 0x1F974, 0x025B6, 0x027A1, 0x02753, 0x1F48E, 0x1F4B8, 0x02B07, 0x1F628,
    0x1F31A, 0x1F98B, 0x1F637, 0x1F57A, 0x026A0, 0x1F645, 0x1F61F, 0x1F635, 0x1F44E, 0x1F932,
    0x1F920, 0x1F927, 0x1F4CC, 0x1F535, 0x1F485, 0x1F9D0, 0x1F43E, 0x1F352, 0x1F617, 0x1F911,
    0x1F30A, 0x1F92F, 0x1F437, 0x0260E, 0x1F4A7, 0x1F62F, 0x1F486, 0x1F446, 0x1F3A4, 0x1F647,
    0x1F351, 0x02744, 0x1F334, 0x1F4A3, 0x1F438, 0x1F48C, 0x1F4CD, 0x1F940, 0x1F922, 0x1F445,
    0x1F4A1, 0x1F4A9, 0x1F450, 0x1F4F8, 0x1F47B, 0x1F910, 0x1F92E, 0x1F3BC, 0x1F975, 0x1F6A9,
    0x1F34E, 0x1F34A, 0x1F47C, 0x1F48D, 0x1F4E3, 0x1F942,
};

// A template because decode_bits() and hex_decode() have different error types.
template <class Error>
std::optional<Bytes> without_reason(std::expected<Bytes, Error> decoded) {
  if (!decoded) return std::nullopt;
  return *std::move(decoded);
}

// None of the alphabets passed here contains `=`, so padded text fails as a bad symbol.
std::optional<Bytes> decode_unpadded(const Alphabet& alphabet, std::string_view text) {
  return without_reason(decode_bits(alphabet, text));
}

std::optional<Bytes> decode_padded(const Alphabet& alphabet, std::size_t group_length,
                                   std::string_view text) {
  // If the text is empty or all padding, npos + 1 wraps round to 0 symbols.
  const std::size_t symbols = text.find_last_not_of('=') + 1;
  // The length must be whole groups, and padding may not make up a group of its own. In base32
  // `my======` passes with two symbols and becomes the byte 0x66. One symbol with seven `=` passes
  // too, but decode_bits() then refuses it for its length.
  if (text.size() % group_length != 0 || text.size() - symbols >= group_length) return std::nullopt;
  return decode_unpadded(alphabet, text.substr(0, symbols));
}

/// Rewrites a big-endian number from one base to another, keeping its leading zeros one for one.
Bytes convert_base(BytesView digits, unsigned from, unsigned to) {
  // Holds the number so far, least significant digit first. Each input digit multiplies it by
  // `from` and is added as the first carry. From base 256 to 58, the bytes 1, 0 give first [1],
  // then 256 = 4 * 58 + 24, so [24, 4], which is returned as 4, 24.
  Bytes reversed;
  for (const unsigned char digit : digits) {
    unsigned carry = digit;
    for (char& place : reversed) {
      // The carry stays below `from`, so the sum stays below `from` * `to` and cannot overflow for
      // bases up to 256.
      carry += static_cast<unsigned char>(place) * from;
      place = static_cast<char>(carry % to);
      carry /= to;
    }
    for (; carry > 0; carry /= to) reversed += static_cast<char>(carry % to);
  }
  // Leading zeros add nothing to the number and would vanish, so they are counted and put back at
  // the significant end. If all digits are zero the search gives npos, and min() turns that into
  // their count: two zero bytes become `11` in base58.
  reversed.append(std::min(digits.find_first_not_of('\0'), digits.size()), '\0');
  return {reversed.rbegin(), reversed.rend()};
}

std::optional<Bytes> decode_radix(const Alphabet& alphabet, std::string_view text) {
  // Each digit passes over the whole result so far, so the time grows with the square of the
  // length; the limit bounds it.
  if (text.size() > MAX_RADIX_TEXT_LENGTH) return std::nullopt;
  Bytes digits;
  for (const char symbol : text) {
    if (alphabet.value(symbol) == Alphabet::INVALID) return std::nullopt;
    // Collects the values of the symbols, not their characters, since convert_base() calculates
    // with them.
    digits += static_cast<char>(alphabet.value(symbol));
  }
  return convert_base(digits, alphabet.size(), 256);
}

/// RFC 9285: three symbols, least significant first, make two bytes; a last pair makes one.
std::optional<Bytes> decode_base45(std::string_view text) {
  Bytes bytes;
  while (!text.empty()) {
    const std::string_view group = text.substr(0, 3);
    text.remove_prefix(group.size());
    unsigned number = 0;
    unsigned weight = 1;
    for (const char symbol : group) {
      if (BASE45.value(symbol) == Alphabet::INVALID) return std::nullopt;
      // For `BB8` this adds 11 + 11 * 45 + 8 * 2025 = 16706, which is 0x4142, the two bytes `AB`.
      number += BASE45.value(symbol) * weight;
      weight *= BASE45.size();
    }
    // A lone last symbol cannot hold a byte. Three symbols can reach 91124 and two 2024, more than
    // two bytes or one can hold, so larger numbers are refused instead of being cut off.
    if (group.size() == 1 || number > (group.size() == 3 ? 0xFFFFU : 0xFFU)) return std::nullopt;
    if (group.size() == 3) bytes += static_cast<char>(number >> 8);
    bytes += static_cast<char>(number);
  }
  return bytes;
}

std::optional<Bytes> decode_emoji(std::string_view text) {
  Bytes bytes;
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text);
    // The search yields a position from 0 to 255, which is the byte itself; a character outside
    // the table fails the whole text.
    const auto* found = std::ranges::find(BASE256_EMOJI, step.code_point);
    if (found == BASE256_EMOJI.end()) return std::nullopt;
    bytes += static_cast<char>(found - BASE256_EMOJI.begin());
    text.remove_prefix(step.length);
  }
  return bytes;
}

}  // namespace

std::string base58_encode(BytesView bytes) {
  std::string text = convert_base(bytes, 256, BASE58_BITCOIN.size());
  // convert_base() returns values below 58, which are replaced in place by their symbols.
  for (char& digit : text) digit = BASE58_BITCOIN.symbol(digit);
  return text;
}

std::optional<Bytes> base58_decode(std::string_view text) {
  return decode_radix(BASE58_BITCOIN, text);
}

// No padding is added, so with `b` put in front multibase_decode() reads the result back.
std::string base32_encode(BytesView bytes) { return encode_bits(BASE32, bytes); }

std::optional<Bytes> multibase_decode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Decoded as a code point, not read as a byte, because one of the prefixes is an emoji of four
  // bytes. A prefix with nothing after it gives empty bytes.
  const Utf8Step prefix = decode_utf8(text);
  text.remove_prefix(prefix.length);
  // clang-format off
  switch (prefix.code_point) {
    case '\0':           return Bytes(text);
    case '0':            return decode_unpadded(BASE2, text);
    case '7':            return decode_unpadded(BASE8, text);
    case '9':            return decode_radix(BASE10, text);
    // Where both cases of a prefix share a line, they share a decoder that takes digits of either
    // case, so the prefix does not restrict the case of what follows.
    case 'f': case 'F':  return without_reason(hex_decode(text));
    case 'b': case 'B':  return decode_unpadded(BASE32, text);
    // Eight symbols of five bits are the shortest run that fills whole bytes, five of them; for
    // base64 it is four symbols and three bytes.
    case 'c': case 'C':  return decode_padded(BASE32, 8, text);
    case 'v': case 'V':  return decode_unpadded(BASE32_HEX, text);
    case 't': case 'T':  return decode_padded(BASE32_HEX, 8, text);
    case 'h':            return decode_unpadded(BASE32_Z, text);
    case 'k': case 'K':  return decode_radix(BASE36, text);
    case 'R':            return decode_base45(text);
    // Here the case of the prefix matters: `Z` and `z` select different alphabets, as `M` and `U`
    // differ from `m` and `u` in requiring padding.
    case 'Z':            return decode_radix(BASE58_FLICKR, text);
    case 'z':            return decode_radix(BASE58_BITCOIN, text);
    case 'm':            return decode_unpadded(BASE64, text);
    case 'M':            return decode_padded(BASE64, 4, text);
    case 'u':            return decode_unpadded(BASE64_URL, text);
    case 'U':            return decode_padded(BASE64_URL, 4, text);
    // The same character is also the first entry of the table, so after the prefix it counts as
    // data and stands for the byte 0.
    case U'\U0001F680':  return decode_emoji(text);
    default:             return std::nullopt;
  }
  // clang-format on
}

}  // namespace corvenna
