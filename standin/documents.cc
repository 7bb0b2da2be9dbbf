/*
 * Stores uploaded documents under their content id and grants access to callers who prove that
 * they hold the same content. add_document derives the id and the possession key from the joined
 * chunks. begin_possession_proof ties a fresh nonce to one stored document, and
 * complete_possession_proof uses up that nonce, recomputes the proof and has the gate sign a
 * grant. The calls share the documents and challenges of the context's group.
 */
#include <array>

#include "base/random.h"
#include "sdk/src/possession/proof.h"
#include "standin/handlers.h"

namespace corvenna::standin {
namespace {

// 300 seconds, or five minutes, in microseconds.
constexpr std::int64_t CHALLENGE_LIFETIME_US = 300'000'000;

StatusResult<MediaClass> media_class_of(const v1::DocumentHeader& header) {
  constexpr std::array CLASSES = {MediaClass::Text, MediaClass::Json, MediaClass::Message,
                                  MediaClass::Binary};
  // The wire values start at 1: 1 picks CLASSES[0], Text, and 4 picks CLASSES[3], Binary. Both 0
  // and 5 are refused before they can index the array.
  if (header.media_class() < 1 || header.media_class() > std::ssize(CLASSES)) {
    return refusal(StatusCode::InvalidArgument, "the media class is unknown");
  }
  return CLASSES[header.media_class() - 1];
}

CorvennaDid did_of(const DerivedContent& document) {
  return CorvennaDid::content(canonical::content_acl_id(document.content_id));
}

}  // namespace

StatusResult<v1::AddDocumentResponse> add_document(Context& context,
                                                   Upload<v1::AddDocumentChunk> chunks) {
  // front() needs at least one chunk, so an empty upload must not get this far.
  if (!chunks.front().has_header()) {
    return refusal(StatusCode::InvalidArgument, "the upload does not begin with its header");
  }
  const v1::DocumentHeader& header = chunks.front().header();
  if (header.uploader_did() != to_string(context.issuer)) {
    return refusal(StatusCode::PermissionDenied, "the uploader is not the invocation's issuer");
  }
  ASSIGN_OR_RETURN(const MediaClass media_class, media_class_of(header));

  Bytes content;
  for (const auto& chunk : chunks) content += chunk.data();
  DerivedContent document = canonical::derive(media_class, std::move(content));

  v1::AddDocumentResponse response;
  response.set_content_id(Bytes(as_bytes(document.content_id)));
  response.set_content_did(to_string(did_of(document)));
  // A content id that is already present keeps its first entry, and the caller gets the same
  // reply. The response is filled in beforehand because the document is moved from here.
  context.group.documents.try_emplace(response.content_id(), std::move(document));
  return response;
}

StatusResult<v1::PossessionChallenge> begin_possession_proof(
    Context& context, const v1::PossessionChallengeRequest& request) {
  // complete_possession_proof looks the document up with at(), which throws if it is absent, so no
  // challenge may be opened for an unknown one.
  if (!context.group.documents.contains(request.content_id())) {
    return refusal(StatusCode::NotFound, "the group has no document with this content");
  }
  const auto nonce = random_bytes<32>();
  if (!nonce) return refusal(StatusCode::Internal, nonce.error().message);

  v1::PossessionChallenge challenge;
  challenge.set_nonce(Bytes(as_bytes(*nonce)));
  challenge.set_expires_at_us(context.now_us + CHALLENGE_LIFETIME_US);
  context.group.challenges[challenge.nonce()] = {request.content_id(), challenge.expires_at_us()};
  return challenge;
}

StatusResult<v1::PossessionGrant> complete_possession_proof(Context& context,
                                                            const v1::PossessionProof& request) {
  // Right or wrong, a challenge takes one answer.
  const auto challenge = context.group.challenges.extract(request.nonce());
  // A challenge opened at 1,000,000 expires at 301,000,000: an answer at exactly that time is
  // still accepted, one a microsecond later is not. The first test also guards the calls of
  // mapped().
  if (!challenge || challenge.mapped().content_id != request.content_id() ||
      challenge.mapped().expires_at_us < context.now_us) {
    return refusal(StatusCode::FailedPrecondition, "no such challenge is open");
  }
  const DerivedContent& document = context.group.documents.at(request.content_id());
  // The nonce has matched a challenge made from 32 random bytes, so the conversion can be
  // dereferenced. With the issuer among the inputs, the proof is computed for this caller.
  const auto proof =
      possession::compute_proof(document.possession_key, *to_byte_array<32>(request.nonce()),
                                to_string(context.issuer), document.content_id);
  if (request.proof() != as_bytes(proof)) {
    return refusal(StatusCode::PermissionDenied, "the proof of possession is wrong");
  }

  v1::PossessionGrant grant;
  *grant.add_delegations() = context.gate.grant(context.issuer, did_of(document));
  return grant;
}

}  // namespace corvenna::standin
