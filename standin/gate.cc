/*
 * Decides whether the signed invocation of a call gives it authority. Gate::admit checks the
 * envelope step by step and returns a Caller, whose check_signed then compares a request's content
 * with the arguments that were signed. put records the CIDs of delegations, which
 * check_proofs_seen later looks for. grant signs this node's own delegation on a document, and
 * check_subject signs it again to recognise it. The recorded CIDs are shared between threads under
 * mutex_.
 */
#include "standin/gate.h"

#include <algorithm>
#include <vector>

#include <google/protobuf/reflection.h>

#include "base/result.h"
#include "sdk/src/delegations/grant.h"
#include "sdk/src/delegations/missing.h"
#include "sdk/src/ucan/commands.h"
#include "standin/refusal.h"

namespace corvenna::standin {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

/// The one method that may have content for its subject.
constexpr std::string_view CONTENT_METHOD = "ExecuteCypher";

std::unexpected<Status> denied(std::string message) {
  return refusal(StatusCode::PermissionDenied, std::move(message));
}

/// The arguments that must be signed for `field` of `request` to be obeyed.
std::vector<InvocationArg> arguments_for(const Message& request, const FieldDescriptor& field) {
  const auto& fields = *request.GetReflection();
  const std::string& name = field.name();
  std::vector<InvocationArg> arguments;
  if (name == "group_id") {
    arguments.push_back(InvocationArg::text(name, fields.GetString(request, &field)));
  } else if (name == "group_ids") {
    // Each group in the list must be signed for under the singular name: the groups "a" and "b"
    // need both group_id=a and group_id=b.
    for (const auto& group_id : fields.GetRepeatedFieldRef<std::string>(request, &field)) {
      arguments.push_back(InvocationArg::text("group_id", group_id));
    }
  } else if (name == "pack_cid" || name == "base_pack_cid" || name == "target_pack_cid") {
    arguments.push_back(InvocationArg::bytes(name, fields.GetString(request, &field)));
  }
  // Fields with other names give an empty list and ask for no signature, so a new field that has
  // to be signed needs a branch above.
  return arguments;
}

}  // namespace

StatusResult<void> Caller::check_signed(const Message& request) const {
  const auto& type = *request.GetDescriptor();
  const auto& fields = *request.GetReflection();
  // The loop goes over the fields of the message type, not just those that are set, so an empty
  // group_id must have been signed as empty too.
  for (int index = 0; index < type.field_count(); ++index) {
    const FieldDescriptor& field = *type.field(index);
    for (const InvocationArg& needed : arguments_for(request, field)) {
      if (std::ranges::count(invocation.arguments, needed) == 0) {
        return denied(fmt::format("the request's {} is not the one that was signed", needed.name));
      }
    }
    // An upload names its group and its pack in a nested header.
    if (field.message_type() != nullptr && !field.is_repeated() &&
        fields.HasField(request, &field)) {
      // Only a submessage that is set is entered. An unset one would be read as its default
      // instance, and its empty group_id would be demanded of the signature.
      RETURN_IF_ERROR(check_signed(fields.GetMessage(request, &field)));
    }
  }
  return {};
}

StatusResult<Caller> Gate::admit(std::string_view method, std::optional<BytesView> envelope) const {
  const auto invocation = ucan::decode_invocation(envelope.value_or(""));
  if (!invocation) {
    return refusal(StatusCode::Unauthenticated, "the call carries no readable invocation");
  }
  // Until this holds, nothing shows that the rest of the invocation comes from the issuer it
  // names, so it precedes the checks on the other fields.
  if (!invocation->signature_valid) {
    return refusal(StatusCode::Unauthenticated, "the invocation's signature is not its issuer's");
  }
  // An invocation signed for one node cannot be used at another.
  if (invocation->audience != identity_.did()) {
    return denied(fmt::format("the invocation's audience is {}, but this node is {}",
                              to_string(invocation->audience), to_string(identity_.did())));
  }
  // value() requires a method that has a command.
  if (const auto command = ucan::command_for_rpc(method).value(); invocation->command != command) {
    return denied(fmt::format("{} needs the command {}", method, command));
  }
  // Several group_id arguments may be signed, but the first becomes the caller's group: with "a"
  // and then "b" it is "a". The others matter only to check_signed.
  const auto group = std::ranges::find(invocation->arguments, "group_id", &InvocationArg::name);
  if (group == invocation->arguments.end() || group->kind != InvocationArg::Kind::Text) {
    return denied("the invocation names no group_id");
  }

  Caller caller{*invocation, group->value};
  // Unseen proofs are reported before the subject is judged. The caller can hand the missing
  // delegations to put() and then call again.
  RETURN_IF_ERROR(check_proofs_seen(*invocation));
  RETURN_IF_ERROR(check_subject(method, caller));
  return caller;
}

StatusResult<void> Gate::check_proofs_seen(const ucan::Invocation& invocation) const {
  const std::scoped_lock lock(mutex_);
  const auto unseen = std::ranges::count_if(
      invocation.proofs, [&](const Cid& proof) { return !seen_cids_.contains(proof.bytes()); });
  // An invocation that cites no proofs passes as well.
  if (unseen == 0) return {};
  return refusal(StatusCode::FailedPrecondition,
                 fmt::format("{}: this node has not seen {} of those cited",
                             delegations::MISSING_DELEGATIONS, unseen));
}

StatusResult<void> Gate::check_subject(std::string_view method, const Caller& caller) const {
  const ucan::Invocation& invocation = caller.invocation;
  if (invocation.subject == CorvennaDid::group_named(caller.group_id)) return {};
  if (method != CONTENT_METHOD ||
      !std::holds_alternative<CorvennaDid::Content>(invocation.subject.form())) {
    return denied("the invocation's subject is not the group that it names");
  }
  // No list of grants is kept. The CID that this issuer's grant on this content would have is
  // worked out afresh and sought among the proofs, so a grant made out to another holder does not
  // match. As grant() does not record the CID, the holder has to put() the delegation before
  // citing it.
  const Bytes granted = grant(invocation.issuer, invocation.subject).cid();
  if (std::ranges::count(invocation.proofs, granted, &Cid::bytes) > 0) return {};
  return denied("the invocation cites no grant of this node on the content: prove possession");
}

StatusResult<v1::PutDelegationsResponse> Gate::put(const v1::PutDelegationsRequest& request) {
  v1::PutDelegationsResponse response;
  for (const v1::DelegationEnvelope& delegation : request.delegations()) {
    // Numbered from 1: if the third envelope is bad, two CIDs have been added and the message says
    // 3.
    if (!Grant(delegation).is_intact()) {
      return refusal(StatusCode::InvalidArgument,
                     fmt::format("envelope {} is not the delegation that its CID names",
                                 response.stored_cids_size() + 1));
    }
    response.add_stored_cids(delegation.cid());
  }
  // Reached only when every envelope is intact, so a bad one leaves seen_cids_ as it was. The
  // checks above run without holding up other threads.
  const std::scoped_lock lock(mutex_);
  seen_cids_.insert(response.stored_cids().begin(), response.stored_cids().end());
  return response;
}

v1::DelegationEnvelope Gate::grant(const CorvennaDid& holder, const CorvennaDid& content) const {
  v1::DelegationEnvelope delegation;
  // With a fixed nonce a grant is recognised by signing it again, and a holder who proves
  // possession twice has only one to keep.
  delegation.set_envelope(ucan::sign_delegation(
      identity_, holder, content, ucan::command_for_rpc(CONTENT_METHOD).value(), ucan::Nonce{}));
  // The CID is computed from the finished envelope, so the envelope has to be set first.
  delegation.set_cid(Cid::of_dag_cbor(delegation.envelope()).bytes());
  return delegation;
}

}  // namespace corvenna::standin
