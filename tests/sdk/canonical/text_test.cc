/*
 * Checks canonical_text on line ends, on broken UTF-8 and on Unicode composition, comparing whole
 * outputs with fixed ones. Short tables cover the rules one by one; the later tests shift a
 * sequence through many offsets and build very long runs of combining marks.
 */
#include "sdk/src/canonical/text.h"

#include <gmock/gmock.h>

namespace corvenna::canonical {
namespace {

using Cases = std::initializer_list<std::pair<BytesView, std::string_view>>;

std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (; count > 0; --count) out += text;
  return out;
}

TEST(CanonicalTextTest, TidiesLineEndsAndNothingElse) {
  // CR, LF and CRLF each end a line, so "\r\r\n" and "\n\r" are two ends. Spaces and tabs before a
  // line end go, as do blank lines at the end of the text but not at its start. One leading byte
  // order mark is dropped, a second is kept.
  for (const auto& [content, canonical] : Cases{
           {"a \t\r\n\t \r\nb \r\n\r\n\r\n", "a\n\nb"},
           {"a\rb\r\r\nc\n\rd\r \ne\r", "a\nb\n\nc\n\nd\n\ne"},
           {"\n \n\t a  b ", "\n\n\t a  b"},
           {"a \u00A0\nb\f\nc\v", "a \u00A0\nb\f\nc\v"},
           {" \t\r\n\n", ""},
           {"", ""},
           {"\uFEFF", ""},
           {"\uFEFF\uFEFFa\uFEFF", "\uFEFFa\uFEFF"},
       }) {
    EXPECT_EQ(canonical_text(content), canonical);
  }
}

// Python's bytes.decode and unicodedata gave the results here and below.
TEST(CanonicalTextTest, RepairsUtf8AndComposes) {
  // A cut-off sequence gives one replacement character, an encoded surrogate one for each of its
  // three bytes. The ligature U+FB01 stays whole, and U+0958 stays decomposed because Unicode
  // excludes it from composition.
  for (const auto& [content, canonical] : Cases{
           {"\xFF", "\uFFFD"},
           {"\xF0\x9F\x98x\xED\xA0\x80", "\uFFFDx\uFFFD\uFFFD\uFFFD"},
           {"e\u0301\xC3", "\u00E9\uFFFD"},
           {"\uFB01\u212B\u0958", "\uFB01\u00C5\u0915\u093C"},
       }) {
    EXPECT_EQ(canonical_text(content), canonical);
  }
}

TEST(CanonicalTextTest, ComposesAcrossEveryOffset) {
  for (std::size_t offset = 0; offset < 600; ++offset) {
    const std::string lead(offset, 'x');
    ASSERT_EQ(canonical_text(lead + "s\u0307\u0323\u1100\u1161\u11A8"), lead + "\u1E69\uAC01");
  }
}

// Ordered by insertion, the longer run would take hours.
TEST(CanonicalTextTest, OrdersAndComposesRunsOfMarksOfAnyLength) {
  for (const std::size_t count : {2, 200, 300'000}) {
    const std::string marks = repeated("\u0301\u0300\u0323", count);
    // U+0323 has a lower combining class than the other two, so its copies move to the front while
    // U+0301 and U+0300 keep their order. One copy is missing here because it composes with U+00E2
    // into U+1EAD. For a count of 2, that leaves one U+0323 and then two pairs.
    const std::string ordered = repeated("\u0323", count - 1) + repeated("\u0301\u0300", count);
    EXPECT_TRUE(canonical_text("\u1100\u1161\u11A8\U0001D15E\u00E2" + marks + "e\u0301") ==
                "\uAC01\U0001D157\U0001D165\u1EAD" + ordered + "\u00E9")
        << count;
    // With no base character nothing composes, so the copy of U+0323 left out of `ordered` is put
    // back.
    EXPECT_TRUE(canonical_text(marks) == "\u0323" + ordered) << count;
    // The first mark does not compose, and blocks those of its class.
    EXPECT_TRUE(canonical_text("a\u0305" + marks) == "\u1EA1" + repeated("\u0323", count - 1) +
                                                         "\u0305" + repeated("\u0301\u0300", count))
        << count;
  }
}

}  // namespace
}  // namespace corvenna::canonical
