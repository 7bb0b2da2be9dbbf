#pragma once

#include <string_view>

#include "base/bytes.h"
#include "sdk/src/canonical/content.h"

namespace corvenna::possession {

/// The answer to the challenge `nonce`, which only a holder of the content's possession `key` can
/// give. It is good for the DID text `issuer` and for `content_id` alone.
ByteArray<32> compute_proof(const ByteArray<32>& key, const ByteArray<32>& nonce,
                            std::string_view issuer, const ContentId& content_id);

}  // namespace corvenna::possession
