#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "corvenna/v1/delegation.pb.h"
#include "sdk/src/error/status.h"
#include "sdk/src/keys/signer.h"
#include "sdk/src/ucan/invocation.h"

namespace corvenna::standin {

/// Someone whose invocation the gate has accepted.
struct Caller {
  ucan::Invocation invocation;
  std::string group_id;

  /// Refuses a request that names another group or another pack than was signed for.
  StatusResult<void> check_signed(const google::protobuf::Message& request) const;
};

/// Decides on the authority of calls. No group has an owner here, so any identity may use any group
/// without a delegation; a content subject needs this node's grant. Any thread may use it.
class Gate {
 public:
  explicit Gate(const CorvennaSigner& identity) : identity_(identity) {}

  /// Checks the signature, audience, command, proofs and subject of an invocation of `method`.
  StatusResult<Caller> admit(std::string_view method, std::optional<BytesView> envelope) const;

  /// Takes note of all the delegations or, if one is not what its CID says, of none.
  StatusResult<v1::PutDelegationsResponse> put(const v1::PutDelegationsRequest& request);

  /// The delegation that lets `holder` query `content`. It is the same every time.
  v1::DelegationEnvelope grant(const CorvennaDid& holder, const CorvennaDid& content) const;

 private:
  StatusResult<void> check_proofs_seen(const ucan::Invocation& invocation) const;
  StatusResult<void> check_subject(std::string_view method, const Caller& caller) const;

  const CorvennaSigner identity_;
  mutable std::mutex mutex_;
  std::set<Bytes> seen_cids_;
};

}  // namespace corvenna::standin
