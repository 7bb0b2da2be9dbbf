/*
 * Declares what a caller may pass when adding an episode or a document. Each `record()` lists the
 * arguments with their help texts, and the handlers in episodes.cc read the filled-in members.
 * Rules that the member types cannot express, such as the closed set of media classes, are checked
 * in the handlers. The structs must keep their names and namespace, because live_tools.h declares
 * the handlers with them before they are defined.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct AddEpisodeArgs {
  std::string group_id;
  std::string session_id;
  std::string content;
  // Compared exactly, case included: `text`, `json` and `document_ref` are mapped to a kind, while
  // `Text` or `observation` goes out as unspecified.
  std::optional<std::string> kind;
  std::optional<std::string> source_description;
  // One second after the epoch is 1000000 here; a value in milliseconds would land a thousand
  // times too close to the epoch.
  std::optional<std::int64_t> t_ref_us;

  static constexpr auto record() {
    using Self = AddEpisodeArgs;
    return Record("AddEpisodeArgs",
                  "Arguments for `add_episode` — ingest one conversational turn / event\n"
                  "(`MemoryService.AddEpisode`).",
                  field("group_id", &Self::group_id, "The tenant group id the episode belongs to."),
                  field("session_id", &Self::session_id,
                        "Opaque session identifier; the same string always maps to the same\n"
                        "session buffer."),
                  field("content", &Self::content,
                        "The turn payload (message text, JSON, or a document reference)."),
                  field("kind", &Self::kind,
                        "The episode kind (e.g. `message`, `observation`); defaults server-side\n"
                        "when omitted."),
                  field("source_description", &Self::source_description,
                        "A human description of where this episode came from."),
                  field("t_ref_us", &Self::t_ref_us,
                        "World time of the event (valid-at), epoch microseconds; past and future\n"
                        "are both allowed. Defaults to now when omitted."));
  }
};

struct AddDocumentArgs {
  std::string group_id;
  // Held as text until the handler parses it into an enum. `media_type` below is merely passed
  // along and has no part in that choice.
  std::string media_class;
  std::optional<std::string> media_type;
  // Presence counts, not content: an empty string is still a given body, so together with a
  // `file_path` it is refused.
  std::optional<std::string> body_base64;
  std::optional<std::string> file_path;

  static constexpr auto record() {
    using Self = AddDocumentArgs;
    return Record("AddDocumentArgs",
                  "Arguments for `add_document` — ingest a shared, possession-gated document\n"
                  "(`MemoryService.AddDocument`). Exactly one of `body_base64` or `file_path`\n"
                  "supplies the bytes.",
                  field("group_id", &Self::group_id, "The uploader's tenant group id."),
                  field("media_class", &Self::media_class,
                        "The media class selecting canonicalization + content-id domain\n"
                        "separation. One of the closed set `text`, `json`, `message`, `binary`."),
                  field("media_type", &Self::media_type,
                        "A free-form MIME-ish media type stored verbatim (e.g. `text/markdown`)."),
                  field("body_base64", &Self::body_base64,
                        "The document bytes, base64-encoded. Mutually exclusive with `file_path`."),
                  field("file_path", &Self::file_path,
                        "A local filesystem path to read the document bytes from. Mutually\n"
                        "exclusive with `body_base64`."));
  }
};

}  // namespace corvenna
