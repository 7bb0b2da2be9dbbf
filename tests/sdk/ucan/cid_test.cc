/*
 * Parses CIDs from text in several bases and URL forms, then checks how they print, their binary
 * form or the reason for a refusal. V0 and V1 both encode MULTIHASH, so the three must change
 * together. reprint() folds success and failure into one string, which lets a table hold either.
 */
#include "sdk/src/ucan/cid.h"

#include <gmock/gmock.h>

#include "base/hex.h"

namespace corvenna {
namespace {

// npm's multiformats wrote these for the SHA-256 of "hello", raw for version 1.
const std::string MULTIHASH =
    "12202cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
const std::string V0 = "QmRN6wdp1S2A5EtjW9A3M1vKSBuQQGcgvuhoMUoEz4iiT5";
const std::string V1 = "bafkreibm6jg3ux5qumhcn2b3flc3tyu6dmlb4xa7u5bf44yegnrjhc4yeq";

using Cases = std::vector<std::pair<std::string, std::string>>;

/// The text of the parsed CID, or of the error.
std::string reprint(std::string_view text) {
  const auto cid = Cid::parse(text);
  return cid ? to_string(*cid) : cid.error();
}

TEST(CidTest, ShowsEveryWayOfWritingACidInOne) {
  // The trailing "ff" lies beyond the digest and is dropped, as is everything up to and including
  // "/ipfs/".
  for (const auto& [text, shown] : Cases{
           {V0, V0},
           {"f" + MULTIHASH + "ff", V0},
           {"https://example.com/ipfs/" + V0, V0},
           {V1, V1},
           {"/ipfs/" + V1, V1},
           {"f0155" + MULTIHASH + "ff", V1},
           {"zb2rhZfjRh2FHHB2RkHVEvL2vJnCTcu7kwRqgVsf9gpkLgteo", V1},
           {"k2cwue9rqdypmt3thjky14z1tk9fi9f0o5w7b3ofitdewlcf87lismqs", V1},
       }) {
    EXPECT_EQ(reprint(text), shown) << text;
  }
  EXPECT_EQ(hex_encode(Cid::parse(V0).value().bytes()), MULTIHASH);
}

TEST(CidTest, TakesAnyCodecAndHashUpToTheirLimits) {
  // The first has the largest 64-bit codec and an empty digest, the second a digest of 0x40 = 64
  // bytes, the longest allowed; 65 are refused below.
  for (const std::string& hex :
       {"01ffffffffffffffffff018001" + std::string("00"), "01551340" + std::string(128, 'a')}) {
    EXPECT_EQ(hex_encode(Cid::parse("f" + hex).value().bytes()), hex);
  }
}

TEST(CidTest, SaysWhyATextIsNoCid) {
  // In the second row only "b" is left after "/ipfs/". `V0.substr(0, 45) + "0"` ends in a
  // character that base58 lacks. The bytes 81 00 are a 1 not written in its shortest form, and 66
  // hex digits make 33 bytes, one short of the whole multihash.
  for (const auto& [text, reason] : Cases{
           {"", "Input too short"},
           {V1 + "/ipfs/b", "Input too short"},
           {"xyz", "Failed to parse multihash"},
           {V0.substr(0, 45) + "0", "Failed to parse multihash"},
           {"f0155", "Failed to parse multihash"},
           {"f01551202aa", "Failed to parse multihash"},
           {"f01551241" + std::string(130, 'a'), "Failed to parse multihash"},
           {"f0255", "Unrecognized CID version"},
           {"f0001", "CIDv0 cannot be specified in CIDv1 format"},
           {"f00", "unexpected end of file"},
           {"f0180", "unexpected end of file"},
           {"f810055" + MULTIHASH, "Failed to decode unsigned varint format"},
           {"f01ffffffffffffffffff02" + MULTIHASH, "Failed to decode unsigned varint format"},
           {"f" + MULTIHASH.substr(0, 66), "failed to fill whole buffer"},
       }) {
    EXPECT_EQ(reprint(text), reason) << text;
  }
}

}  // namespace
}  // namespace corvenna
