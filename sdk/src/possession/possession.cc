/*
 * Proves to a node that the caller holds some content. It derives an id and a key from the bytes,
 * requests a challenge for the id, and answers with a proof computed over the nonce.
 */
#include "sdk/src/possession/possession.h"

#include "base/blocking.h"
#include "sdk/src/possession/proof.h"

namespace corvenna::possession {

Call<PossessionOutcome> prove_possession(const CorvennaClient& client, MediaClass media_class,
                                         Bytes content) {
  // Only the id and the key are kept while the node is waited for.
  const auto [content_id, possession_key] = co_await run_blocking([&] {
    // The exchange empties the coroutine's own parameter, so the bytes are released inside the
    // blocking job and not held across the two calls.
    const auto derived = canonical::derive(media_class, std::exchange(content, {}));
    return std::pair(derived.content_id, derived.possession_key);
  });

  v1::PossessionChallengeRequest request;
  request.set_content_id(Bytes(as_bytes(content_id)));
  ASSIGN_OR_CO_RETURN(const auto challenge,
                      co_await client.begin_possession_proof(std::move(request)));
  // compute_proof() needs exactly 32 bytes, so a nonce of another length ends the call before any
  // proof is made.
  const auto nonce = to_byte_array<32>(challenge.nonce());
  if (!nonce) {
    co_return std::unexpected(SdkError::from_status(
        {StatusCode::Internal, "possession challenge nonce is not 32 bytes"}));
  }

  v1::PossessionProof proof;
  proof.set_content_id(Bytes(as_bytes(content_id)));
  proof.set_nonce(challenge.nonce());
  // The possession key goes into the computation and is not itself sent.
  proof.set_proof(
      Bytes(as_bytes(compute_proof(possession_key, *nonce, client.issuer_did(), content_id))));
  ASSIGN_OR_CO_RETURN(const auto grant,
                      co_await client.complete_possession_proof(std::move(proof)));

  co_return PossessionOutcome{{grant.delegations().begin(), grant.delegations().end()},
                              content_id,
                              canonical::content_acl_id(content_id)};
}

}  // namespace corvenna::possession
