/*
 * Declares the argument records for the two delegation tools. An envelope is a record of its own,
 * nested in the push arguments as a list element. Binary values travel as text, in hex for the cid
 * and in base64 for content and envelopes, and the handlers decode them.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct ProvePossessionArgs {
  std::string group_id;
  // Both sources are optional as far as the types go, so the exactly-one rule does not show in
  // them; the handler passes both to resolve_bytes().
  std::optional<std::string> source_base64;
  std::optional<std::string> file_path;
  // Not optional, so there is no default class to fall back on; parse_media_class() checks the
  // name.
  std::string media_class;

  static constexpr auto record() {
    using Self = ProvePossessionArgs;
    return Record(
        "ProvePossessionArgs",
        "Arguments for `prove_possession` — prove possession of content bytes to\n"
        "obtain (and store) a read grant (`MemoryService.Begin/CompletePossessionProof`).\n"
        "Exactly one of `source_base64` or `file_path` supplies the bytes.",
        field("group_id", &Self::group_id,
              "The tenant group id whose capability authorizes the possession proof (the\n"
              "`.group_id` policy label the `/memory/possess` invocation carries)."),
        field("source_base64", &Self::source_base64,
              "The content bytes to prove possession of, base64-encoded. Mutually\n"
              "exclusive with `file_path`."),
        field("file_path", &Self::file_path,
              "A local filesystem path to read the content bytes from. Mutually\n"
              "exclusive with `source_base64`."),
        field("media_class", &Self::media_class,
              "The media class the content was ingested under (selects the\n"
              "canonicalization + `content_id` domain). One of the closed set `text`,\n"
              "`json`, `message`, `binary`."));
  }
};

// One element of PushDelegationsArgs. Both strings have to decode, or the push stops at this
// element with an error that names the malformed one.
struct DelegationEnvelopeArg {
  std::string cid_hex;
  std::string envelope_base64;

  static constexpr auto record() {
    using Self = DelegationEnvelopeArg;
    return Record("DelegationEnvelopeArg",
                  "One delegation envelope to push, as agent-friendly encodings.",
                  field("cid_hex", &Self::cid_hex, "The delegation's CIDv1, hex-encoded."),
                  field("envelope_base64", &Self::envelope_base64,
                        "The opaque DAG-CBOR delegation envelope bytes, base64-encoded."));
  }
};

struct PushDelegationsArgs {
  // A plain vector, because an empty list already has a meaning: it selects the stored set instead
  // of uploading nothing. Delegations given here are stored before the upload, so they also belong
  // to the set that a later empty push draws on.
  std::vector<DelegationEnvelopeArg> delegations;

  static constexpr auto record() {
    using Self = PushDelegationsArgs;
    return Record("PushDelegationsArgs",
                  "Arguments for `push_delegations` — upload UCAN proof delegations the agent's\n"
                  "invocations will cite (`DelegationService.Put`). When `delegations` is empty\n"
                  "the handler pushes the profile's whole stored delegation set.",
                  field("delegations", &Self::delegations,
                        "The delegation envelopes to push. Empty ⇒ push everything the profile\n"
                        "has stored."));
  }
};

}  // namespace corvenna
