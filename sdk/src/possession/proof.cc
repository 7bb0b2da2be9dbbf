/*
 * Answers a challenge with the 32-byte keyed BLAKE3 hash of the nonce, the issuer and the content
 * ID.
 */
#include "sdk/src/possession/proof.h"

#include <blake3.h>

namespace corvenna::possession {

ByteArray<32> compute_proof(const ByteArray<32>& key, const ByteArray<32>& nonce,
                            std::string_view issuer, const ContentId& content_id) {
  blake3_hasher hasher;
  blake3_hasher_init_keyed(&hasher, key.data());
  // The order counts: the same parts hashed in another order give another proof.
  for (const BytesView part : {as_bytes(nonce), issuer, as_bytes(content_id)}) {
    blake3_hasher_update(&hasher, part.data(), part.size());
  }
  ByteArray<32> proof;
  blake3_hasher_finalize(&hasher, proof.data(), proof.size());
  return proof;
}

}  // namespace corvenna::possession
