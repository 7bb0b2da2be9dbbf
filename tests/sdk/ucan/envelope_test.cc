/*
 * Checks the signing and decoding of delegations and invocations against fixed envelopes. Signing
 * must reproduce their bytes exactly, which is possible because the nonce is passed in. Decoding
 * must give back the same fields; an invocation also reports its signature in `signature_valid`,
 * whereas a delegation decodes even when its signature no longer fits. The fixtures depend on each
 * other: INVOCATION cites the CIDs of both grants under its signature, so a changed grant needs a
 * new CID and a new invocation.
 */
#include <gmock/gmock.h>

#include "base/hex.h"
#include "sdk/src/ucan/delegation.h"
#include "sdk/src/ucan/invocation.h"
#include "tests/support/identities.h"

namespace corvenna::ucan {
namespace {

using testing::ElementsAre;

// The envelopes and CIDs were made with npm's @ipld/dag-cbor and multiformats and signed with
// node:crypto. Each goes from test_signer(1) to test_signer(2) and has this nonce.
constexpr Nonce NONCE = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

/// "/memory" on group 7, without "nbf" and "meta".
constexpr std::string_view GROUP_GRANT =
    "825840d3aa9b8e76b89482c93d27ed7c7ee232b7d4b9b44775ec2c3dae937445ac03231d0ab4b3647ca837ed2f1b"
    "74edde6ac1036f39d1ce757b0b91e8743cbf08630da26168483401ed01ed011371737563616e2f646c6740312e30"
    "2e302d72632e31a76361756478386469643a6b65793a7a364d6b6f39685467674d776a535445614a615055664536"
    "747163793278765536426e4e713365336f3871564269794863636d64672f6d656d6f727963657870f66369737378"
    "386469643a6b65793a7a364d6b6f6e334e656364364e6b6b79666f476f48786964327a6e476335394c55334b376d"
    "756261526346624c664c5863706f6c8063737562746469643a636f7276656e6e613a67726f75703a37656e6f6e63"
    "6550000102030405060708090a0b0c0d0e0f";
constexpr std::string_view GROUP_GRANT_CID =
    "bafyreic3lq4bq43oivlepvbzp7ezukt7crnj2fzufjdblfw5p3qzmkiy7m";

/// "/memory" on every subject, with a policy, both time bounds and a link in "meta".
constexpr std::string_view OPEN_GRANT =
    "8258403d55a6eda584490394c12f0cf9dfbdabf9b56818c4b7c3cd6a6986454839ec9fbfaff6cbd2d6f42c98ea0c"
    "e5299b7781d7618ee823f0188c84351d3dd7977503a26168483401ed01ed011371737563616e2f646c6740312e30"
    "2e302d72632e31a96361756478386469643a6b65793a7a364d6b6f39685467674d776a535445614a615055664536"
    "747163793278765536426e4e713365336f3871564269794863636d64672f6d656d6f7279636578701af486570063"
    "69737378386469643a6b65793a7a364d6b6f6e334e656364364e6b6b79666f476f48786964327a6e476335394c55"
    "334b376d756261526346624c664c58636e62662063706f6c8183623d3d622e6efb3ff800000000000063737562f6"
    "646d657461a2626f6bf5646c696e6bd82a582500017112205b5c3818736e455647d4397fc99a2a7f145a9d17342a"
    "461596dd7ee1962918fb656e6f6e636550000102030405060708090a0b0c0d0e0f";
constexpr std::string_view OPEN_GRANT_CID =
    "bafyreiexu44kjhsizokl7kq6q7dxah5qczsperkyfp4amnqxjadrmparqm";

/// "/memory/pack/read" on group 7 with three arguments, citing the open grant and then the other.
constexpr std::string_view INVOCATION =
    "825840b5a028a9e23896047ba52b888378711e4561e6742510b20ed3c78fdb09ecc9043fb2b45d39c0b35a5c99e6"
    "a62a47b91e46703cd78dfa7b805d2fd7cdc2e5670ca26168483401ed01ed011371737563616e2f696e7640312e30"
    "2e302d72632e31ab63617267a36867726f75705f6964647465616d6d626173655f7061636b5f6369644201026f74"
    "61726765745f7061636b5f63696441ff6361756478386469643a6b65793a7a364d6b6f39685467674d776a535445"
    "614a615055664536747163793278765536426e4e713365336f3871564269794863636d64712f6d656d6f72792f70"
    "61636b2f7265616463657870f663696174f66369737378386469643a6b65793a7a364d6b6f6e334e656364364e6b"
    "6b79666f476f48786964327a6e476335394c55334b376d756261526346624c664c586370726682d82a5825000171"
    "122097a738a49e48cb94bfaa1e87c7701fb01664f245582bf80636174807163c1183d82a582500017112205b5c38"
    "18736e455647d4397fc99a2a7f145a9d17342a461596dd7ee1962918fb63737562746469643a636f7276656e6e61"
    "3a67726f75703a37646d657461a0656361757365f6656e6f6e636550000102030405060708090a0b0c0d0e0f";

class EnvelopeTest : public testing::Test {
 protected:
  /// The bytes of `hex`, with `replacement` in place of `part`.
  static Bytes edited(std::string_view hex, BytesView part, BytesView replacement) {
    Bytes bytes = hex_decode(hex).value();
    // Only the first match is replaced. If `part` is missing, find() gives npos and replace()
    // throws, so an edit that no longer applies cannot go unnoticed. The CBOR lengths around it
    // are not adjusted, hence replacements as long as the part.
    return bytes.replace(bytes.find(part), part.size(), replacement);
  }

  const CorvennaSigner signer = test_signer(1);
  const CorvennaDid audience = test_signer(2).did();
  const CorvennaDid group = CorvennaDid::group(7);
  const Cid group_grant_cid = Cid::parse(GROUP_GRANT_CID).value();
  const Cid open_grant_cid = Cid::parse(OPEN_GRANT_CID).value();
  // The three arguments in INVOCATION, listed in their encoded order, which goes by the length of
  // the name: 8, 13 and 15 characters.
  const InvocationArg group_id = InvocationArg::text("group_id", "team");
  const InvocationArg base = InvocationArg::bytes("base_pack_cid", "\x01\x02");
  const InvocationArg target = InvocationArg::bytes("target_pack_cid", "\xFF");
};

TEST_F(EnvelopeTest, SignsAnInvocationWithItsArgumentsInOrderAndEachNameOnce) {
  // Out of order and with `group_id` twice: the later one wins along with its type, text "team"
  // over bytes "old", and the names are sorted before signing. The proofs, in contrast, keep the
  // order given.
  const std::array arguments = {InvocationArg::bytes("group_id", "old"), target, base, group_id};
  const std::array proofs = {open_grant_cid, group_grant_cid};
  EXPECT_EQ(hex_encode(sign_invocation_with_args(signer, audience, group, "/memory/pack/read",
                                                 arguments, proofs, NONCE)),
            INVOCATION);
}

TEST_F(EnvelopeTest, DecodesAnInvocation) {
  const Invocation invocation = decode_invocation(hex_decode(INVOCATION).value()).value();
  EXPECT_EQ(invocation.issuer, signer.did());
  EXPECT_EQ(invocation.audience, audience);
  EXPECT_EQ(invocation.subject, group);
  EXPECT_EQ(invocation.command, "/memory/pack/read");
  EXPECT_THAT(invocation.arguments, ElementsAre(group_id, base, target));
  EXPECT_THAT(invocation.proofs, ElementsAre(open_grant_cid, group_grant_cid));
  EXPECT_EQ(invocation.nonce, NONCE);
  EXPECT_TRUE(invocation.signature_valid);
}

TEST_F(EnvelopeTest, NoDamagedInvocationPassesForSigned) {
  // This still decodes, since only a letter differs, so it is `signature_valid` that shows the
  // damage.
  EXPECT_FALSE(decode_invocation(edited(INVOCATION, "team", "tean")).value().signature_valid);

  const Bytes intact = hex_decode(INVOCATION).value();
  for (std::size_t index = 0; index < intact.size(); ++index) {
    // 0x01 flips the lowest bit and 0x20 the case of an ASCII letter, so 't' turns into 'u' or
    // 'T'. The damage may stop the decoding or just spoil the signature; either will do.
    for (const char mask : {'\x01', '\x20'}) {
      Bytes damaged = intact;
      damaged[index] = static_cast<char>(damaged[index] ^ mask);
      const auto invocation = decode_invocation(damaged);
      EXPECT_FALSE(invocation && invocation->signature_valid) << index;
    }
  }
}

TEST_F(EnvelopeTest, SignsADelegation) {
  EXPECT_EQ(hex_encode(sign_delegation(signer, audience, group, "/memory", NONCE)), GROUP_GRANT);
  // Only the subject is compared, because no fixture has this exact form: OPEN_GRANT also carries
  // a policy, time bounds and "meta".
  const Bytes open = sign_delegation(signer, audience, std::nullopt, "/memory", NONCE);
  EXPECT_EQ(decode_delegation(open).value().subject, std::nullopt);
}

TEST_F(EnvelopeTest, DecodesADelegationWithOrWithoutItsOptionalKeys) {
  const Delegation plain = decode_delegation(hex_decode(GROUP_GRANT).value()).value();
  EXPECT_EQ(plain.issuer, signer.did());
  EXPECT_EQ(plain.audience, audience);
  EXPECT_EQ(plain.subject, group);
  EXPECT_EQ(plain.command, "/memory");
  EXPECT_EQ(plain.cid, group_grant_cid);

  const Delegation full = decode_delegation(hex_decode(OPEN_GRANT).value()).value();
  EXPECT_EQ(full.subject, std::nullopt);
  EXPECT_EQ(full.cid, open_grant_cid);
}

TEST_F(EnvelopeTest, ADelegationHasTheCidOfItsCanonicalEncoding) {
  // The head of a short text is 0x60 plus its length, so it reads as a letter: 'c' before "cmd"
  // and 'g' before the seven characters of "/memory". The edit swaps two whole entries, and the
  // CID matches only if the map is put back in order before hashing. The replacement is split in
  // two because "\xF6c" would be read as one longer hex escape.
  const Bytes reordered = edited(GROUP_GRANT, "ccmdg/memorycexp\xF6",
                                 "cexp\xF6"
                                 "ccmdg/memory");
  EXPECT_EQ(decode_delegation(reordered).value().cid, group_grant_cid);
}

TEST_F(EnvelopeTest, ADelegationDecodesWhateverItsSignature) {
  // The signature no longer fits the subject, yet decoding succeeds, so a decoded delegation alone
  // does not prove who issued it.
  EXPECT_EQ(decode_delegation(edited(GROUP_GRANT, "group:7", "group:8")).value().subject,
            CorvennaDid::group(8));
}

TEST_F(EnvelopeTest, NothingElseDecodesAsADelegation) {
  // Each row keeps the length, so the CBOR stays well formed and only the meaning is wrong. 'g'
  // (0x67) and 'G' (0x47) are the heads of seven bytes of text and of seven raw bytes, \x80 and
  // \xA0 an empty array and an empty map, \xF6 and \xF5 null and true.
  for (const auto& [part, replacement] : std::initializer_list<std::pair<BytesView, BytesView>>{
           {"\x13\x71", "\x13\x55"},  // Another varsig header.
           {"ucan/dlg", "ucan/inv"},
           {"z6Mkon3", "z6Mkon0"},  // An issuer, an audience and a subject that are no DIDs.
           {"z6Mko9h", "z6Mko90"},
           {"group:7", "group:x"},
           {"csub", "csuc"},    // Without a subject, which is not the same as a null one.
           {"ccmdg", "ccmdG"},  // Bytes for a command.
           {"cpol\x80", "cpol\xA0"},
           {"cexp\xF6", "cexp\xF5"},
       }) {
    EXPECT_FALSE(decode_delegation(edited(GROUP_GRANT, part, replacement))) << part;
  }

  const Bytes intact = hex_decode(OPEN_GRANT).value();
  EXPECT_FALSE(decode_delegation(intact + '\0'));
  // 0x83 in place of 0x82 makes the outer array one of three items, so the extra zero is a proper
  // part of it and only the count is wrong.
  EXPECT_FALSE(decode_delegation('\x83' + intact.substr(1) + '\0'));
  // Tries every proper prefix, from no bytes at all to all but the last.
  for (std::size_t length = 0; length < intact.size(); ++length) {
    EXPECT_FALSE(decode_delegation(intact.substr(0, length))) << length;
  }
}

}  // namespace
}  // namespace corvenna::ucan
