/*
 * Obtains read grants by proving possession of content, and moves delegations from the caller or
 * the local store to the server. Both tools share the profile's delegation store: prove_possession
 * adds the grants it receives, and push_delegations with an empty list uploads what is stored
 * there. Inserts into the store go through run_blocking, and the coroutine waits for them before
 * it continues.
 */
#include "src/tools/live/delegations.h"

#include "base/base64.h"
#include "base/blocking.h"
#include "base/hex.h"
#include "sdk/src/possession/possession.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

using Envelopes = std::vector<v1::DelegationEnvelope>;

// Decodes both texts before it builds the envelope, and puts the argument's name in front of the
// error so that a caller can tell which one was malformed.
ToolResult<v1::DelegationEnvelope> decode_envelope(const DelegationEnvelopeArg& given) {
  auto cid = hex_decode(given.cid_hex);
  if (!cid) return invalid_args("push_delegations", "cid_hex: " + cid.error());
  auto bytes = base64_decode(given.envelope_base64);
  if (!bytes) return invalid_args("push_delegations", "envelope_base64: " + bytes.error());

  v1::DelegationEnvelope envelope;
  envelope.set_cid(*std::move(cid));
  envelope.set_envelope(*std::move(bytes));
  return envelope;
}

/// Each delegation is stored before the next is looked at, and stays stored if that one fails.
ToolResult<Envelopes> store_given(FileDelegationStore& store,
                                  std::span<const DelegationEnvelopeArg> delegations) {
  // An error drops this list, so nothing is uploaded. With three delegations and a malformed
  // second one, the first is in the store and the third has not been looked at.
  Envelopes envelopes;
  for (const DelegationEnvelopeArg& given : delegations) {
    ASSIGN_OR_RETURN(auto envelope, decode_envelope(given));
    if (const auto stored = store.insert(envelope); !stored) {
      return error_result(ToolError::Server,
                          "persisting a delegation failed: " + stored.error().message);
    }
    envelopes.push_back(std::move(envelope));
  }
  return envelopes;
}

// Stops at the first failure and leaves earlier grants stored. The message lets a caller tell a
// local storage error from a failed proof.
ToolResult<void> store_grants(FileDelegationStore& store, const Envelopes& grants) {
  for (const v1::DelegationEnvelope& grant : grants) {
    if (const auto stored = store.insert(grant); !stored) {
      return error_result(
          ToolError::Server,
          "possession succeeded but persisting the grant failed: " + stored.error().message);
    }
  }
  return {};
}

}  // namespace

Task<ToolOutcome> LiveTools::prove_possession(ProvePossessionArgs args) {
  // Comes first so that an unknown media class is refused before any content is resolved.
  ASSIGN_OR_CO_RETURN(const auto media_class, parse_media_class(args.media_class));
  ASSIGN_OR_CO_RETURN(auto content, co_await resolve_bytes(std::move(args.source_base64),
                                                           std::move(args.file_path)));
  const auto client = group_client(args.group_id);

  ASSIGN_OR_CO_RETURN(const auto outcome, co_await possession::prove_possession(
                                              client, media_class, std::move(content)));
  // The lambda borrows outcome by reference, which holds because outcome lives in this coroutine's
  // frame and the frame waits here for the work to end.
  CO_RETURN_IF_ERROR(
      co_await run_blocking([&] { return store_grants(*profile_.delegations, outcome.grants); }));
  co_return json_object({
      {"content_acl_id", outcome.content_acl_id},
      {"content_did", to_string(CorvennaDid::content(outcome.content_acl_id))},
      {"content_id", hex_encode(as_bytes(outcome.content_id))},
      {"grants_stored", outcome.grants.size()},
  });
}

Task<ToolOutcome> LiveTools::push_delegations(PushDelegationsArgs args) {
  Envelopes envelopes;
  if (args.delegations.empty()) {
    // These envelopes come from the store, so this path writes nothing back.
    envelopes = profile_.delegations->envelopes();
  } else {
    ASSIGN_OR_CO_RETURN(envelopes, co_await run_blocking([&] {
                          return store_given(*profile_.delegations, args.delegations);
                        }));
  }
  // The upload carries no invocation, so any subject will do.
  const auto uploader = client(CorvennaDid::group(0), "");

  // Counted now because the vector is moved into the upload, after which its size says nothing
  // about what was sent.
  const std::size_t pushed = envelopes.size();
  ASSIGN_OR_CO_RETURN(const auto response, co_await uploader.put_delegations(std::move(envelopes)));
  co_return json_object({
      {"pushed", pushed},
      {"stored_cids", json_array(response.stored_cids(), hex_encode)},
  });
}

}  // namespace corvenna
