/*
 * Carries a remote call from its arguments to its outcome. invoke_with_args() signs an invocation
 * that cites the CIDs in cited_, then lets the transport run the attempt on a channel; the typed
 * calls reach it through unary() or invoke(). cite_grant() must come before the calls that rely on
 * the grant, as it fills both cited_ and the store from which missing envelopes are uploaded.
 */
#include "sdk/src/client/client.h"

#include "base/random.h"
#include "sdk/src/client/services.h"
#include "sdk/src/delegations/missing.h"
#include "sdk/src/ucan/commands.h"

namespace corvenna {
namespace {

// The status makes a bad grant an SdkError of kind InvalidRequest, just as if a node had answered
// so.
std::unexpected<SdkError> invalid_grant(std::string message) {
  return std::unexpected(SdkError::from_status({StatusCode::InvalidArgument, std::move(message)}));
}

SdkResult<ucan::Nonce> random_nonce() {
  ucan::Nonce nonce;
  RETURN_IF_ERROR(fill_random(nonce));
  return nonce;
}

// Only a status held directly in the error counts. Other causes, such as RetriesExhausted or
// Connect, never start an upload.
bool asks_for_delegations(const TransportError& error) {
  const auto* status = std::get_if<Status>(&error.cause);
  return status != nullptr && delegations::is_missing_delegations(*status);
}

}  // namespace

InvocationArg group_arg(std::string_view group_id) {
  return InvocationArg::text("group_id", group_id);
}

CorvennaClient::CorvennaClient(Transport& transport, const CorvennaSigner& signer,
                               CorvennaDid audience_did, CorvennaDid subject_did,
                               std::string group_id, std::shared_ptr<ReplyGate::Output> replies)
    : transport_(transport),
      signer_(signer),
      audience_did_(audience_did),
      subject_did_(subject_did),
      group_id_(std::move(group_id)),
      replies_(std::move(replies)) {}

std::string CorvennaClient::issuer_did() const { return to_string(signer_.did()); }

SdkResult<void> CorvennaClient::cite_grant(SharedGrant grant) {
  if (!grant->delegation()) return invalid_grant("grant delegation envelope failed to decode");
  if (!grant->is_intact()) return invalid_grant("grant delegation CID does not match its envelope");
  // Copied before the grant is moved away. The store reports a known CID as not new, so a grant
  // cited twice appears once in cited_.
  Cid cid = grant->delegation()->cid;
  if (delegation_store_.insert(std::move(grant))) cited_.push_back(std::move(cid));
  return {};
}

Call<v1::PutDelegationsResponse> CorvennaClient::put_delegations(
    std::vector<v1::DelegationEnvelope> delegations) const {
  v1::PutDelegationsRequest request;
  for (auto& delegation : delegations) *request.add_delegations() = std::move(delegation);
  v1::PutDelegationsResponse response;
  // Goes straight to the transport and not through invoke_with_args(), so an upload cannot set off
  // another upload.
  CO_RETURN_IF_ERROR(co_await transport_.execute([&](Channel& channel) {
    return channel.unary({.rpc = {DELEGATION_SERVICE, "Put"}, .replies = replies_.get()}, request,
                         response);
  }));
  co_return response;
}

Call<void> CorvennaClient::push_cited_proofs() const {
  CO_RETURN_IF_ERROR(co_await put_delegations(delegation_store_.envelopes_for(cited_)));
  co_return SdkResult<void>();
}

Call<void> CorvennaClient::invoke_with_args(Rpc rpc, InvocationArgs args,
                                            Operation operation) const {
  // The method must have a command: its absence is not turned into an SdkError here.
  const std::string_view command = ucan::command_for_rpc(rpc.method).value();
  ASSIGN_OR_CO_RETURN(const auto nonce, random_nonce());
  // Signed once, outside the attempt, so that a repeated attempt carries the same nonce and the
  // same bytes. These live in the coroutine's frame until the call ends.
  const Bytes invocation = ucan::sign_invocation_with_args(signer_, audience_did_, subject_did_,
                                                           command, args, cited_, nonce);
  const auto attempt = [&](Channel& channel) {
    return operation(channel, {.rpc = rpc, .invocation = invocation, .replies = replies_.get()});
  };

  auto outcome = co_await transport_.execute(std::cref(attempt));
  // Runs at most once. If the upload fails, its error ends the call; if the node asks for
  // delegations again, that status goes to the caller.
  if (!outcome && asks_for_delegations(outcome.error())) {
    CO_RETURN_IF_ERROR(co_await push_cited_proofs());
    outcome = co_await transport_.execute(std::cref(attempt));
  }
  co_return outcome;
}

Call<void> CorvennaClient::invoke(Rpc rpc, Operation operation) const {
  return invoke_with_args(rpc, {group_arg(group_id_)}, std::move(operation));
}

}  // namespace corvenna
