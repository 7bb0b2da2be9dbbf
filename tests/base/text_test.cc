/*
 * Checks quoting, white space and the repair of UTF-8, on characters that are easily overlooked or
 * mistaken.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace corvenna {
namespace {

using namespace std::string_literals;

TEST(TextTest, QuotesWhatCannotBeSeen) {
  EXPECT_EQ(quote_string("a'\"\\\t\r\n\0é😀"s), R"("a'\"\\\t\r\n\0é😀")");
  // A no-break space, a zero-width space and a lone accent would not be recognisable in print, so
  // they appear as code points; FF is no UTF-8 and appears as a byte.
  EXPECT_EQ(quote_string("\x1b\x7f\u00A0\u200Be\u0301\xFF"),
            R"("\u{1b}\u{7f}\u{a0}\u{200b}e\u{301}\xff")");
  EXPECT_EQ(quote_char('\''), R"('\'')");
  EXPECT_EQ(quote_char('"'), R"('"')");
  EXPECT_EQ(quote_char(0xC3), "'Ã'");
}

TEST(TextTest, KnowsUnicodeWhiteSpace) {
  // C2 85 is U+0085, which Unicode counts as white space; the zero-width space U+200B and the
  // control 1C below are not.
  EXPECT_EQ(trim_whitespace("\u3000\v a\u00A0b\u2029\xC2\x85"), "a\u00A0b");
  EXPECT_EQ(trim_whitespace(" \u205F"), "");
  EXPECT_TRUE(contains_whitespace("a\u1680b"));
  EXPECT_FALSE(contains_whitespace("a\u200B\x1C"));
}

TEST(Utf8Test, ReplacesEachMaximalIllFormedSubpart) {
  // The example of the Unicode Standard, section 3.9, then a surrogate and a cut-off character.
  EXPECT_EQ(utf8_lossy("\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"),
            "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd");
  // No byte of a surrogate can begin or continue a valid character there, so it yields three
  // replacements; F0 9F 98 is the start of a valid character and yields one.
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80😀\xF0\x9F\x98"), "\uFFFD\uFFFD\uFFFD😀\uFFFD");
  EXPECT_TRUE(is_valid_utf8("\uFFFD"));
  // C0 AF is an overlong form of "/", which UTF-8 forbids.
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));
}

}  // namespace
}  // namespace corvenna
