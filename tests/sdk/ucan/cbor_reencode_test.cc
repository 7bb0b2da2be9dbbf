#include "sdk/src/ucan/cbor_reencode.h"

#include <gmock/gmock.h>

#include "base/hex.h"

namespace corvenna::cbor {
namespace {

std::optional<std::string> reencode_hex(std::string_view hex) {
  const auto canonical = reencode(hex_decode(hex).value());
  if (!canonical) return std::nullopt;
  return hex_encode(*canonical);
}

TEST(CborReencodeTest, KeepsWhatIsCanonical) {
  // From appendix A of RFC 8949, and both sides of every width of a head.
  for (const char* hex :
       {"17", "1818", "18ff", "190100", "19ffff", "1a00010000", "1affffffff", "1b0000000100000000",
        "3bffffffffffffffff", "fb3ff199999999999a", "f4", "f5", "f6", "4401020304", "62c3bc",
        "8301820203820405", "a26161016162820203", "d82a450001550000"}) {
    EXPECT_EQ(reencode_hex(hex), hex);
  }
}

TEST(CborReencodeTest, ShortensHeadsAndOrdersKeysByLengthThenBytes) {
  EXPECT_EQ(reencode_hex("98021b000000000000001779000161"), "82176161");
  // {"aa": 1, "b": {"z": 2, "y": 3}, "a": 4}
  EXPECT_EQ(reencode_hex("a3626161016162a2617a02617903616104"),
            "a36161046162a2617903617a0262616101");
}

TEST(CborReencodeTest, RefusesWhatDagCborForbids) {
  for (const char* hex : {
           "",                      // No value.
           "0000",                  // Two values.
           "1901",                  // A head cut short.
           "1c00",                  // A reserved width.
           "9f01ff",                // An indefinite length.
           "61ff",                  // Text that is not UTF-8.
           "a10102",                // A key that is no text.
           "a3616101616202616103",  // A key twice.
           "c100",                  // A tag that is no link.
           "d82a4401550000",        // A link without its zero byte.
           "d82a46000155000000",    // A link with more than a CID.
           "f7",                    // undefined
           "f93c00",                // A narrow float.
           "fb7ff8000000000000",    // NaN
           "5bffffffffffffffff00",  // Lengths far beyond the input.
           "9bffffffffffffffff00",
           "bb7fffffffffffffff616100",
       }) {
    EXPECT_EQ(reencode_hex(hex), std::nullopt) << hex;
  }
}

TEST(CborReencodeTest, BoundsTheDepth) {
  for (const BytesView level : {"\x81", "\xA1\x60"}) {
    for (const std::size_t depth : {MAX_DEPTH, MAX_DEPTH + 1, std::size_t{1'000'000}}) {
      Bytes nested;
      for (std::size_t count = 0; count < depth; ++count) nested += level;
      EXPECT_EQ(reencode(nested + '\x01').has_value(), depth == MAX_DEPTH) << depth;
    }
  }
}

}  // namespace
}  // namespace corvenna::cbor
