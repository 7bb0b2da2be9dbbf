/*
 * Lists enrichment checkpoints page by page and asks for an episode's enrichment to be replayed,
 * as a preview unless told otherwise. Arguments are checked before a request goes out, and replies
 * give states both as names and as numeric codes. The two tools spell an episode uuid differently:
 * the listing returns plain hex, while the replay wants hyphens and explains the difference when
 * it refuses. Filtering by state happens here, after a page has arrived.
 */
#include "src/tools/live/enrichment.h"

#include <algorithm>

#include "base/hex.h"
#include "base/text.h"
#include "src/tools/checks.h"
#include "src/tools/enrich_state.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

using StateFilter = std::optional<v1::EnrichState>;

// The token's bytes are not interpreted here; hex just carries them through JSON, and
// checkpoint_page_json() encodes the next token in the same way.
ToolResult<Bytes> decode_page_token(std::string_view text) {
  auto token = hex_decode(text);
  if (token) return *std::move(token);
  return invalid_args("enrichment_checkpoints",
                      "page_token must be hex (from a previous reply): " + token.error());
}

// No name is a success with an empty filter. An unknown name is an error, not a filter that
// silently matches nothing.
ToolResult<StateFilter> parse_state_filter(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  if (const auto state = enrich_state_from_name(*name)) return state;
  return invalid_args("enrichment_checkpoints",
                      fmt::format("unknown enrichment state {}; expected one of {}",
                                  quote_string(*name), enrich_state_names()));
}

// Plain hex is refused too. Whether the text decodes as a uuid only decides if the hint about
// inserting hyphens is added to the message.
ToolResult<void> check_episode_uuid(std::string_view text) {
  if (is_hyphenated_uuid(text)) return {};
  std::string detail =
      "episode_uuid must be a canonical hyphenated uuid, got " + quote_string(text);
  if (decode_uuid("episode_uuid", text)) {
    detail +=
        " (this looks like the 32-char HEX form `enrichment_checkpoints` returns — insert hyphens"
        " as 8-4-4-4-12)";
  }
  return invalid_args("replay_enrichment", detail);
}

Json enrichment_checkpoint_json(const v1::EnrichmentCheckpointInfo& checkpoint) {
  return json_object({
      {"attempt", checkpoint.attempt()},
      {"enrich_mode", checkpoint.enrich_mode()},
      {"episode_uuid", hex_encode(checkpoint.episode_uuid())},
      {"group_id", checkpoint.group_id()},
      {"lease_expires_at_us", checkpoint.lease_expires_at_us()},
      {"lease_worker", checkpoint.lease_worker()},
      {"seq", checkpoint.seq()},
      {"session_uuid", hex_encode(checkpoint.session_uuid())},
      {"state", enrich_state_name(checkpoint.state())},
      {"state_code", static_cast<int>(checkpoint.state())},
  });
}

// The request carries no state, so the filter is applied to the page that came back. If 3 of 50
// checkpoints match, `checkpoints` has 3 entries and `returned_on_page` is 50. An empty list
// therefore does not mean the end while there is still a next page token.
Json checkpoint_page_json(const v1::EnrichmentCheckpointList& page, StateFilter filter) {
  // Typed as an array so that a page on which nothing is kept shows [] and not null.
  Json::array_t kept;
  for (const auto& checkpoint : page.checkpoints()) {
    if (filter && checkpoint.state() != *filter) continue;
    kept.push_back(enrichment_checkpoint_json(checkpoint));
  }
  return json_object({
      {"applied_index", page.applied_index()},
      {"checkpoints", std::move(kept)},
      {"next_page_token", hex_encode(page.next_page_token())},
      {"returned_on_page", page.checkpoints_size()},
      {"shard_id", page.shard_id()},
  });
}

Json replay_json(const v1::ReplayEnrichmentResponse& replay) {
  // The codes of outdated stages are unsigned, and all that are too big for an int are named as -1.
  const auto stage_code = [](int stage) { return static_cast<std::uint32_t>(stage); };
  // Code 3000000000 arrives as the int -1294967296: stage_code turns it back into 3000000000,
  // while this looks up the name of -1.
  const auto stage_name = [](int stage) { return enrich_state_name(std::max(stage, -1)); };
  return json_object({
      {"dry_run", replay.dry_run()},
      {"outdated_stage_codes", json_array(replay.outdated_stages(), stage_code)},
      {"outdated_stages", json_array(replay.outdated_stages(), stage_name)},
      {"rewound_to", enrich_state_name(replay.rewound_to())},
      {"rewound_to_code", static_cast<int>(replay.rewound_to())},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::enrichment_checkpoints(EnrichmentCheckpointsArgs args) {
  // Both arguments are checked before the client is made, so a malformed token or state costs no
  // server call.
  ASSIGN_OR_CO_RETURN(auto page_token, decode_page_token(args.page_token.value_or("")));
  ASSIGN_OR_CO_RETURN(const auto filter, parse_state_filter(args.state));
  const auto client = group_client(args.group_id);

  v1::ListEnrichmentCheckpointsRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_shard_id(args.shard_id);
  request.set_page_size(args.page_size.value_or(0));
  request.set_page_token(std::move(page_token));

  ASSIGN_OR_CO_RETURN(const auto page,
                      co_await client.list_enrichment_checkpoints(std::move(request)));
  co_return checkpoint_page_json(page, filter);
}

Task<ToolOutcome> LiveTools::replay_enrichment(ReplayEnrichmentArgs args) {
  // The text is checked but not converted, because this request takes the hyphenated form as it
  // is, unlike dream_status(), which sends decoded bytes.
  CO_RETURN_IF_ERROR(check_episode_uuid(args.episode_uuid));
  const auto client = group_client(args.group_id);

  v1::ReplayEnrichmentRequest request;
  request.set_episode_uuid(std::move(args.episode_uuid));
  request.set_group_id(std::move(args.group_id));
  // Only an explicit false asks for a real rewind; an omitted flag is sent as true.
  request.set_dry_run(args.dry_run.value_or(true));

  ASSIGN_OR_CO_RETURN(const auto replay, co_await client.replay_enrichment(std::move(request)));
  co_return replay_json(replay);
}

}  // namespace corvenna
