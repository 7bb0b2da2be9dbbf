/*
 * Adds new material to a group's memory, either one episode or one whole document. Both handlers
 * copy their arguments into a protocol message, send it through a client made for the group and
 * reduce the reply to a small JSON object. The client is made before `group_id` is moved into the
 * message, because it needs the string intact. A document first has its media class and byte
 * source checked, so a failure there ends the call before anything is sent.
 */
#include "src/tools/live/episodes.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

/// Any other name is no error: it leaves the kind to the server.
v1::EpisodeKind episode_kind(const std::optional<std::string>& name) {
  if (name == "text") return v1::EPISODE_KIND_TEXT;
  if (name == "json") return v1::EPISODE_KIND_JSON;
  if (name == "document_ref") return v1::EPISODE_KIND_DOCUMENT_REF;
  return v1::EPISODE_KIND_UNSPECIFIED;
}

/// Microseconds since the Unix epoch; 0 if the clock is set before it.
std::int64_t now_us() {
  const auto elapsed = std::chrono::system_clock::now().time_since_epoch();
  // Dividing two durations yields a plain count and drops the fraction: 2500 ns gives 2.
  return std::max<std::int64_t>(elapsed / std::chrono::microseconds(1), 0);
}

}  // namespace

Task<ToolOutcome> LiveTools::add_episode(AddEpisodeArgs args) {
  const auto client = group_client(args.group_id);

  v1::AddEpisodeRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_session_id(std::move(args.session_id));
  request.set_kind(episode_kind(args.kind));
  request.set_content(std::move(args.content));
  request.set_source_description(args.source_description.value_or(""));
  // The floor of 0 applies to the default alone; a time given by the caller goes out unchanged,
  // even if negative.
  request.set_t_ref_us(args.t_ref_us.value_or(now_us()));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.add_episode(std::move(request)));
  co_return json_object({
      {"enrich_state", response.enrich_state()},
      {"episode_uuid", response.episode_uuid()},
  });
}

Task<ToolOutcome> LiveTools::add_document(AddDocumentArgs args) {
  // Parsed before the bytes are fetched, so an unknown class costs no file read.
  ASSIGN_OR_CO_RETURN(const auto media_class, parse_media_class(args.media_class));
  ASSIGN_OR_CO_RETURN(
      auto content, co_await resolve_bytes(std::move(args.body_base64), std::move(args.file_path)));
  const auto client = group_client(args.group_id);

  v1::DocumentHeader header;
  header.set_group_id(std::move(args.group_id));
  header.set_uploader_did(client.issuer_did());
  // An enumerator of value 0 goes out as 1, so reordering the local enum would change what is
  // sent.
  header.set_media_class(std::to_underlying(media_class) + 1);  // The protocol counts from 1.
  header.set_media_type(args.media_type.value_or(""));

  ASSIGN_OR_CO_RETURN(const auto response,
                      co_await client.add_document(std::move(header), std::move(content)));
  co_return json_object({
      {"content_did", response.content_did()},
      {"content_id", hex_encode(response.content_id())},
  });
}

}  // namespace corvenna
