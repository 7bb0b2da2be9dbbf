/*
 * Checks the hex, Base64 and multibase codecs against fixed texts. Hex and Base64 must also
 * explain a refusal in exact words, while a multibase refusal is a plain nullopt.
 */
#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/hex.h"
#include "base/multibase.h"

namespace corvenna {
namespace {

using namespace std::string_literals;

TEST(HexTest, ReadsEitherCaseAndNamesTheFirstBadByte) {
  // The s suffix keeps the length; as a C string the literal would end at its leading NUL.
  EXPECT_EQ(hex_encode("\x00\xAB\x7F"s), "00ab7f");
  EXPECT_EQ(hex_decode("00aB7f"), "\x00\xAB\x7F"s);
  // "zzz" has an odd length and bad digits as well, so this also fixes which of the two is
  // reported.
  EXPECT_EQ(hex_decode("zzz").error(), "Odd number of digits");
  EXPECT_EQ(hex_decode("000-").error(), "Invalid character '-' at position 3");
  // In UTF-8 é is the two bytes C3 A9, so the length is even. The first of them is reported as the
  // character U+00C3, which is Ã.
  EXPECT_EQ(hex_decode("é").error(), "Invalid character 'Ã' at position 0");
}

TEST(Base64Test, RoundTripsTheVectorsOfRfc4648) {
  // The last pair covers the two symbols that are neither letters nor digits: FB FF splits into
  // the six-bit groups 62, 63 and 60, written "+", "/" and "8".
  for (const auto& [bytes, text] : {std::pair{"", ""},
                                    {"f", "Zg=="},
                                    {"fo", "Zm8="},
                                    {"foobar", "Zm9vYmFy"},
                                    {"\xFB\xFF", "+/8="}}) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
}

TEST(Base64Test, RefusesAllButTheCanonicalForm) {
  // Symbols are reported by their ASCII code: 45 is "-", 61 is "=" and 70 is "F". In "AAF=" the F
  // stands for 000101, whose last two bits lie beyond the second byte and must be zero.
  for (const auto& [text, reason] : {
           std::pair{"AA-A", "Invalid symbol 45, offset 2."},
           {"Zg==\n", "Invalid symbol 10, offset 4."},
           {"Zg==Zg==", "Invalid symbol 61, offset 2."},
           {"A===", "Invalid symbol 61, offset 1."},
           {"AAAA=", "Invalid symbol 61, offset 4."},
           {"AAA==", "Invalid symbol 61, offset 3."},
           {"====", "Invalid symbol 61, offset 0."},
           {"AAAAA", "Invalid input length: 5"},
           {"AAF", "Invalid padding"},
           {"Zg=", "Invalid padding"},
           {"AAF=", "Invalid last symbol 70, offset 2."},
       }) {
    EXPECT_EQ(base64_decode(text), std::unexpected(reason)) << text;
  }
}

TEST(MultibaseTest, ReadsEveryEncoding) {
  // The leading NUL shows whether zeros at the front survive: base 58 writes it as a "1" and base
  // 10 as a "0", right after the prefix that names the encoding.
  const Bytes bytes = "\0yes mani !"s;
  // Written with Python's base64 module and its big integers.
  for (const char* text : {
           ("00000000001111001011001010111001100100000011011010110000101101110011010010010000000100"
            "0"
            "01"),
           "7000745453462015530267151100204",
           "90573277761329450583662625",
           "f00796573206d616e692021",
           "F00796573206D616E692021",
           "bab4wk4zanvqw42jaee",
           "BAB4WK4ZANVQW42JAEE",
           "cab4wk4zanvqw42jaee======",
           "CAB4WK4ZANVQW42JAEE======",
           "v01smasp0dlgmsq9044",
           "V01SMASP0DLGMSQ9044",
           "t01smasp0dlgmsq9044======",
           "T01SMASP0DLGMSQ9044======",
           "hybhskh3ypiosh4jyrr",
           "k02lcpzo5yikidynfl",
           "K02LCPZO5YIKIDYNFL",
           "RV206$CL44CEC2DDX0",
           "Z17Pznk19XTTzBtx",
           "z17paNL19xttacUY",
           "mAHllcyBtYW5pICE",
           "MAHllcyBtYW5pICE=",
           "uAHllcyBtYW5pICE",
           "UAHllcyBtYW5pICE=",
           "🚀🚀🏃✋🌈😅🌷🤤😻🌟😅👏",
       }) {
    EXPECT_EQ(multibase_decode(text), bytes) << text;
  }
  // A NUL as prefix means that the bytes follow as they are.
  EXPECT_EQ(multibase_decode('\0' + bytes), bytes);
  // The encoders write no prefix, unlike the texts above.
  EXPECT_EQ(base58_encode(bytes), "17paNL19xttacUY");
  EXPECT_EQ(base32_encode(bytes), "ab4wk4zanvqw42jaee");
}

TEST(MultibaseTest, RefusesWhatIsNotInItsEncoding) {
  // These cover a missing or unknown prefix, foreign symbols, and padding that is present or
  // absent against the rule of the prefix. In "bab" two bits are left over and not zero. The last
  // text has nothing but valid base 58 digits, so its length is what must be refused.
  for (const std::string& text :
       {""s, "xab"s, "z0"s, "ba"s, "bab"s, "cme"s, "mZg=="s, "MZg"s, "u+/8"s, "R0"s, "RGGW"s,
        "R::"s, "🚀a"s, 'z' + std::string(8'000'000, '2')}) {
    // Cut to 20 bytes, so that a failure does not print millions of digits.
    EXPECT_EQ(multibase_decode(text), std::nullopt) << text.substr(0, 20);
  }
}

}  // namespace
}  // namespace corvenna
