/*
 * Checks how DIDs are read from text, written back and compared. Many cases go through reprint,
 * which folds a parsed DID or a parse error into one string, so that accepted and refused inputs
 * can be compared alike.
 */
#include "sdk/src/keys/did.h"

#include <set>

#include <gmock/gmock.h>

#include "tests/support/identities.h"

namespace corvenna {
namespace {

/// The text of the parsed DID, or of the error.
std::string reprint(std::string_view text) {
  const auto did = CorvennaDid::parse(text);
  return did ? to_string(*did) : to_string(did.error());
}

TEST(DidTest, ReadsNumbersAndWritesThemPlainly) {
  // The number is kept, not its spelling: 007 comes back as 7, and +0 as 0.
  EXPECT_EQ(reprint("did:corvenna:group:007"), "did:corvenna:group:7");
  EXPECT_EQ(reprint("did:corvenna:content:+0"), "did:corvenna:content:0");
  // This is the largest value of 64 bits. One more, 18446744073709551616, is among the refused
  // texts below.
  EXPECT_EQ(CorvennaDid::parse("did:corvenna:group:18446744073709551615"),
            CorvennaDid::group(UINT64_MAX));
  EXPECT_NE(CorvennaDid::group(7), CorvennaDid::content(7));

  for (const std::string prefix : {"did:corvenna:group:", "did:corvenna:content:"}) {
    // One leading plus is accepted before digits, but a minus is refused even for zero.
    for (const char* bad : {"", "+", "-", "-0", "++5", " 5", "5x", "18446744073709551616"}) {
      EXPECT_EQ(reprint(prefix + bad), "invalid did:corvenna id segment") << prefix << bad;
    }
  }
}

TEST(DidTest, KnowsNoOtherMethod) {
  for (const char* text : {"", "did:key", "did:corvenna:tenant:5", "did:web:example",
                           "DID:KEY:z6Mkon3Necd6NkkyfoGoHxid2znGc59LU3K7mubaRcFbLfLX"}) {
    // An unknown kind such as tenant is reported as an unknown method, not as a bad id segment,
    // and the match is case-sensitive.
    EXPECT_EQ(reprint(text), "unknown DID method") << text;
  }
}

// The texts are from npm's multiformats; Euler's criterion in Python said which y has a point.
TEST(DidTest, AKeyIsAnyPointOnTheCurve) {
  // With every bit set, y is 2^255 - 1, which lies above the field prime 2^255 - 19 and stands for
  // 18. The text still comes back unchanged, so the bytes are kept as given and not reduced.
  for (const char* text : {
           "did:key:z6MkeXATEjyXENzBXBxgC5EHk2JE5aqd7qMGGtDpLUH1e2Sj",  // The neutral element.
           "did:key:z6MkeeyGXjRh23ycLaCdD5mBXsngbbyAXjZ5ScqbLru15dmR",  // y = 3
           "did:key:z6MkwgaR63138bEEgad7uk993KMX54vBA6KTB4sFhCPnSB2e",  // Every bit set.
       }) {
    EXPECT_EQ(reprint(text), text);
  }
  // The last five rows break the text and not the point: a capital Z as the base prefix, a 0 that
  // base58 lacks, a trailing colon and no value at all, after a key that is one byte short.
  for (const char* text : {
           "did:key:z6Mkeb4rtEhc8DUtvt5ehaVjdx3TLbQPpnTArkXhqfb1Mq75",  // y = 2
           "did:key:z6LSbk5aAoXwzJDTW5Vk39nQDWxi7A6tQZH4Tr2ZzexXSBS7",  // An X25519 key.
           "did:key:z2DQUz8aavgzbkVpF6Ci3xnc4QQPSxhUDRYn9aorhD55gCf",   // 31 bytes.
           "did:key:Z6MkeXATEjyXENzBXBxgC5EHk2JE5aqd7qMGGtDpLUH1e2Sj",
           "did:key:z6MkeXATEjyXENzBXBxgC5EHk2JE5aqd7qMGGtDpLUH1e2S0",
           "did:key:z6MkeXATEjyXENzBXBxgC5EHk2JE5aqd7qMGGtDpLUH1e2Sj:",
           "did:key:",
       }) {
    EXPECT_EQ(reprint(text), "invalid did:key value") << text;
  }
}

TEST(DidTest, KeysSurviveTheirTextWhetherRememberedOrNot) {
  std::set<CorvennaDid> seen;
  for (std::uint8_t seed = 0; seed < 20; ++seed) {
    EXPECT_TRUE(seen.insert(test_signer(seed).did()).second);
    // Each round parses the new DID and the earlier ones again, 210 parses by the end, so a key is
    // met both fresh and after others have come between.
    for (const CorvennaDid& did : seen) EXPECT_EQ(CorvennaDid::parse(to_string(did)), did);
  }
}

TEST(DidTest, NamesAGroupByTheFnv1aHashOfItsId) {
  EXPECT_EQ(CorvennaDid::group_named(""), CorvennaDid::group(14695981039346656037U));
  EXPECT_EQ(CorvennaDid::group_named("a"), CorvennaDid::group(12638187200555641996U));
  // Bytes count as unsigned. Computed in Python.
  EXPECT_EQ(CorvennaDid::group_named("é"), CorvennaDid::group(775207407765167617U));
}

}  // namespace
}  // namespace corvenna
