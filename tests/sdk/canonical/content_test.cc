/*
 * Checks the canonical form of content, and the ids and keys derived from it, against fixed
 * results. One test takes several media classes through derive; the JSON tests go through as_json,
 * which gives back either the rewritten text or, for input that is not accepted, the same bytes.
 * Expected values come from other tools or from the RFC, so they do not merely repeat what this
 * code computes.
 */
#include "sdk/src/canonical/content.h"

#include <gmock/gmock.h>

#include "base/hex.h"

namespace corvenna::canonical {
namespace {

Bytes as_json(Bytes content) { return canonicalize(MediaClass::Json, std::move(content)); }

// The digests are from `b3sum --derive-key` over "[1]".
TEST(ContentTest, EachClassHasItsOwnIdsButAllShareThePossessionKey) {
  struct Case {
    std::string_view name;
    Bytes content;
    std::string_view id;
  };
  // The four spellings all become "[1]", so a difference between ids can come from the class
  // alone. Text loses the trailing space and line end, and both JSON classes write 1.0 or 1e0 as
  // 1; binary content is not changed and has to be "[1]" already.
  for (const auto& [name, content, id] : {
           Case{"text", "[1] \r\n",
                "403a276f72f0a36a2c9a21eb423cb83878977adceb65ffed52b65397fe211e10"},
           Case{"json", "[ 1.0 ]",
                "376d8a825d5d256efc471a2405751c9731a2cafa9e39360432280e4ac60e1fe2"},
           Case{"message", "[1e0]",
                "06e55aa334e4ffd3f13431f0473a1f31f2026c9311f05be76f12d810f9dc5898"},
           Case{"binary", "[1]",
                "1b28c0d4bd088dd79f9cb8e4020ddf850882bb8e44ec1d9c3c7c3d804f42af0e"},
       }) {
    const DerivedContent derived = derive(media_class_named(name).value(), content);
    EXPECT_EQ(derived.canonical, "[1]");
    EXPECT_EQ(hex_encode(as_bytes(derived.content_id)), id);
    EXPECT_EQ(hex_encode(as_bytes(derived.possession_key)),
              "40a5a5a42147dd4f402c2195aed30919709065fe37a8becbf89d08ffa10fca39");
  }
  EXPECT_EQ(media_class_named("Text"), std::nullopt);
  EXPECT_EQ(canonicalize(MediaClass::Binary, "[ 1 ] \r\n"), "[ 1 ] \r\n");
}

TEST(ContentTest, TheAclIdIsTheFirstEightBytesBigEndian) {
  // The ninth byte does not count. 0xF1 and 0x88 have their top bit set, which would spoil the
  // result if bytes were widened as signed values.
  EXPECT_EQ(content_acl_id({0xF1, 2, 3, 4, 5, 6, 7, 0x88, 9}), 0xF102030405060788);
}

// The examples of RFC 8785, sections 3.2.2 and 3.2.3.
TEST(CanonicalJsonTest, FollowsRfc8785) {
  EXPECT_EQ(as_json(R"({
    "numbers": [333333333.33333329, 1E30, 4.50, 2e-3, 0.000000000000000000000000001],
    "string": "\u20ac$\u000F\u000aA'\u0042\u0022\u005c\\\"\/",
    "literals": [null, true, false]
  })"),
            R"({"literals":[null,true,false],"numbers":[333333333.3333333,1e+30,4.5,0.002,1e-27],)"
            R"("string":"€$\u000f\nA'B\"\\\\\"/"})");
  // Members are ordered by UTF-16 code units, not code points: U+1F600 starts with the surrogate
  // D83D and so comes before U+FB33.
  EXPECT_EQ(as_json(R"({"\u20ac":5,"\r":1,"\ufb33":7,"1":2,"\ud83d\ude00":6,"\u0080":3,"ö":4})"),
            "{\"\\r\":1,\"1\":2,\"\u0080\":3,\"ö\":4,\"€\":5,\"\U0001F600\":6,\"\uFB33\":7}");
}

// The results are from node's JSON.stringify.
TEST(CanonicalJsonTest, WritesEveryNumberAsADouble) {
  EXPECT_EQ(as_json("[1.0,2e0,-0,-0.0,1e-999,1e20,1e21,0.000001,1e-7,5e-324]"),
            "[1,2,0,0,0,100000000000000000000,1e+21,0.000001,1e-7,5e-324]");
  // Integers beyond 2^53 are rounded to the nearest double: 9007199254740993 is 2^53 + 1 and
  // becomes 2^53. The shortest digits that identify the double are written, then zeros.
  EXPECT_EQ(as_json("[9007199254740993,18446744073709551615,-9223372036854775809]"),
            "[9007199254740992,18446744073709552000,-9223372036854776000]");
}

TEST(CanonicalJsonTest, TheLaterOfTwoMembersCounts) {
  EXPECT_EQ(as_json(R"({"a": [1], "\u0061": {}})"), R"({"a":{}})");
}

TEST(CanonicalJsonTest, LeavesAloneWhatIsNotJson) {
  const auto nested = [](std::size_t depth) { return Bytes(depth, '[') + Bytes(depth, ']'); };
  // Nesting of 127 is accepted, which the lost space shows; 128, in the list below, is left as it
  // is.
  EXPECT_EQ(as_json(nested(127) + " "), nested(127));
  // Where a case has spaces, a rewrite would remove them, so equal output shows that the input was
  // rejected. The NUL is appended because a literal converted to Bytes would end there.
  for (const Bytes& content : std::initializer_list<Bytes>{
           "", "\uFEFF[ ]", "[ ] [ ]", "[ ],", Bytes("[ ]") + '\0', "[ 1e999]", "[ \"\xFF\"]",
           R"([ "\ud800"])", nested(128) + " "}) {
    EXPECT_EQ(as_json(content), content);
  }
}

}  // namespace
}  // namespace corvenna::canonical
