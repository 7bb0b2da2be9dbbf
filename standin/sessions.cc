/*
 * Keeps the turns of each session in a group and answers requests for them. An episode is stored
 * once in the group, and its session holds a pointer to it, in the order of arrival; the buffer
 * and the memory context are both read back through those pointers. Adding an episode or creating
 * a session brings the session into being, while closing and reading just look it up. A new
 * episode is also matched against the group's subscriptions.
 */
#include <algorithm>

#include "base/utf8.h"
#include "standin/handlers.h"

namespace corvenna::standin {
namespace {

/// Nothing fades here, so every turn keeps the attention it began with.
constexpr float ATTENTION = 1;

/// The session named, which begins with its first mention.
Session& session_named(Context& context, const std::string& session_id) {
  // try_emplace leaves a known session as it is, so the details below are filled in once. The uuid
  // derives from the group and the session id, so the same pair gives the same uuid.
  const auto [entry, is_new] = context.group.sessions.try_emplace(session_id);
  if (is_new) {
    v1::SessionInfo& info = entry->second.info;
    info.set_session_uuid(derive_uuid({context.group.id, "session", session_id}));
    info.set_session_id(session_id);
    info.set_state("open");
    info.set_created_at_us(context.now_us);
  }
  return entry->second;
}

// An unknown session gives an empty span, not an error. With every attention at 1, a minimum of 1
// or less lets all turns through and 1.5 lets none. The span looks into the session's own list, so
// it must not be used after another episode is added there.
std::span<const Episode* const> working_memory(const Group& group, const std::string& session_id,
                                               float min_attention) {
  const auto found = group.sessions.find(session_id);
  if (found == group.sessions.end() || min_attention > ATTENTION) return {};
  return found->second.episodes;
}

/// The turn that matches `focus` best; of equals, the latest.
std::string extract_brief(std::span<const Episode* const> episodes, const Words& focus) {
  if (episodes.empty()) return "";
  // max_element keeps the first of equal maxima, so the search runs from the back to favour the
  // latest turn. An empty focus scores 0 against each turn and therefore yields the last one.
  const auto best = std::ranges::max_element(
      episodes.rbegin(), episodes.rend(), {},
      [&](const Episode* episode) { return match(focus, episode->words); });
  return utf8_lossy((*best)->turn.message().content());
}

}  // namespace

StatusResult<v1::AddEpisodeResponse> add_episode(Context& context,
                                                 const v1::AddEpisodeRequest& request) {
  Session& session = session_named(context, request.session_id());
  // The session keeps a pointer to this element, so the group's container must not move its
  // elements as it grows; a std::vector there would leave earlier pointers dangling.
  Episode& episode = context.group.episodes.emplace_back();
  session.episodes.push_back(&episode);
  episode.uuid = context.group.new_uuid();
  episode.session_uuid = session.info.session_uuid();
  episode.words = words_of(request.content());
  // Counted after the push above, so the first turn of a session has number 1.
  episode.turn.set_seq(session.episodes.size());
  episode.turn.set_attention(ATTENTION);

  v1::SessionMessage& message = *episode.turn.mutable_message();
  message.set_kind(request.kind() == v1::EPISODE_KIND_UNSPECIFIED ? v1::EPISODE_KIND_TEXT
                                                                  : request.kind());
  message.set_content(request.content());
  message.set_source_description(request.source_description());
  message.set_t_ref_us(request.t_ref_us());
  message.set_attention0(ATTENTION);
  message.set_last_touch_us(context.now_us);

  // This comes last because matching reads the episode's words and copies its uuid into the
  // notifications.
  notify_subscribers(context.group, episode);

  v1::AddEpisodeResponse response;
  response.set_episode_uuid(hyphenated(episode.uuid));
  response.set_enrich_state(v1::ENRICH_STATE_PENDING);
  return response;
}

// For a session that exists already this is a reopening: the closing time goes and the maximum age
// is replaced, while the uuid, the creation time and the turns stay.
StatusResult<v1::SessionInfo> create_session(Context& context,
                                             const v1::CreateSessionRequest& request) {
  v1::SessionInfo& info = session_named(context, request.session_id()).info;
  info.set_state("open");
  info.clear_closed_at_us();
  info.set_enrich_max_age_ms(request.enrich_max_age_ms());
  return info;
}

StatusResult<v1::SessionInfo> close_session(Context& context,
                                            const v1::CloseSessionRequest& request) {
  const auto found = context.group.sessions.find(request.session_id());
  if (found == context.group.sessions.end()) {
    return refusal(StatusCode::NotFound, "the group has no such session");
  }
  v1::SessionInfo& info = found->second.info;
  info.set_state("closed");
  // Zero stands for a session not closed yet, so closing twice keeps the first time.
  if (info.closed_at_us() == 0) info.set_closed_at_us(context.now_us);
  return info;
}

StatusResult<v1::SessionBufferResponse> get_session_buffer(
    Context& context, const v1::SessionBufferRequest& request) {
  v1::SessionBufferResponse response;
  for (const Episode* episode :
       working_memory(context.group, request.session_id(), request.min_attention())) {
    *response.add_items() = episode->turn;
  }
  return response;
}

StatusResult<v1::MemoryContextResponse> get_memory_context(
    Context& context, const v1::MemoryContextRequest& request) {
  if (request.brief_mode() == v1::BRIEF_MODE_LLM) {
    return refusal(StatusCode::FailedPrecondition,
                   "the stand-in has no language model; that needs a real cluster");
  }
  const auto episodes =
      working_memory(context.group, request.session_id(), request.min_attention());

  v1::MemoryContextResponse response;
  v1::ContextManifest& manifest = *response.mutable_manifest();
  // The items carry the content as it was sent. The context block takes it through utf8_lossy, one
  // turn after another, each ended by a newline.
  for (const Episode* episode : episodes) {
    *response.add_items() = episode->turn;
    *response.mutable_context_block() += utf8_lossy(episode->turn.message().content()) + '\n';
    auto& entry = *manifest.add_entries();
    entry.set_uuid(episode->uuid);
    entry.set_score(ATTENTION);
  }
  // Every mode that gets here, other than the unspecified one, is answered with a whole turn
  // picked by extract_brief.
  if (request.brief_mode() != v1::BRIEF_MODE_UNSPECIFIED) {
    response.set_brief(extract_brief(episodes, words_of(request.focus_query())));
  }
  return response;
}

}  // namespace corvenna::standin
