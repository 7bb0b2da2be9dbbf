#pragma once

#include <cstdint>
#include <vector>

#include "sdk/src/canonical/content.h"
#include "sdk/src/client/client.h"

namespace corvenna {

struct PossessionOutcome {
  std::vector<v1::DelegationEnvelope> grants;  ///< As the node sent them, unexamined.
  ContentId content_id;
  std::uint64_t content_acl_id;
};

namespace possession {

/// Answers the node's challenge on `content`, in return for delegations on it. Nothing of the
/// content leaves the process but its id and the proof.
Call<PossessionOutcome> prove_possession(const CorvennaClient& client, MediaClass media_class,
                                         Bytes content);

}  // namespace possession
}  // namespace corvenna
