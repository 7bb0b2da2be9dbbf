/*
 * Declares the arguments of the two enrichment tools: one reads checkpoints from a shard page by
 * page, the other re-runs a single episode. Each struct pairs its data members with a static
 * `record()`, which ties every argument name to a member pointer and a help text. The tools work
 * in sequence: pick an episode from the checkpoints, convert its uuid, then pass it to the replay.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct EnrichmentCheckpointsArgs {
  std::string group_id;
  std::uint32_t shard_id;
  std::optional<std::uint32_t> page_size;
  std::optional<std::string> page_token;
  // With a `page_size` of 50 and 3 failed rows on the page, `FAILED` gives 3 rows, so a short or
  // even empty page does not mark the end.
  std::optional<std::string> state;

  static constexpr auto record() {
    using Self = EnrichmentCheckpointsArgs;
    return Record(
        "EnrichmentCheckpointsArgs",
        "Arguments for `enrichment_checkpoints` — page a group's per-episode enrichment\n"
        "checkpoints on one owner shard\n"
        "(`AdminInspectService.ListEnrichmentCheckpoints`).",
        field("group_id", &Self::group_id,
              "The group to read checkpoints for. Required — a shard can hold several."),
        field("shard_id", &Self::shard_id,
              "The exact owner shard to read. The contacted node must host it; find it\n"
              "with `pipeline_status`."),
        field("page_size", &Self::page_size,
              "Rows per page. `0`/omitted takes the server default; large values are\n"
              "capped server-side."),
        field("page_token", &Self::page_token,
              "Hex `next_page_token` from the preceding page. Omit for the first page."),
        field("state", &Self::state,
              "Return only checkpoints in this enrichment state (e.g. `PENDING`,\n"
              "`FAILED`, `ENRICHED`, or the full `ENRICH_STATE_FAILED` form). Filtered\n"
              "client-side on the page the server returned, so a page may come back with\n"
              "fewer rows than `page_size` while more pages remain — keep following\n"
              "`next_page_token` until it is empty."));
  }
};

struct ReplayEnrichmentArgs {
  std::string group_id;
  // The same id takes 36 characters here, four of them hyphens, but 32 as bare hex.
  std::string episode_uuid;
  // Unset differs from false: `if (dry_run)` tests only that a value was given, so it also holds
  // for an explicit `false`. Read it with `value_or(true)` to keep the documented default.
  std::optional<bool> dry_run;

  static constexpr auto record() {
    using Self = ReplayEnrichmentArgs;
    return Record(
        "ReplayEnrichmentArgs",
        "Arguments for `replay_enrichment` — recompute one episode's outdated\n"
        "enrichment stages (`AdminService.ReplayEnrichment`).",
        field("group_id", &Self::group_id, "The group the episode belongs to."),
        field("episode_uuid", &Self::episode_uuid,
              "The episode to re-run, as a canonical hyphenated UUID\n"
              "(`xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx`). Note this differs from the HEX\n"
              "`episode_uuid` that `enrichment_checkpoints` returns — convert before\n"
              "passing it here."),
        field("dry_run", &Self::dry_run,
              "Preview only: compute which stages are outdated and write nothing.\n"
              "**Defaults to `true`** — this tool mutates, so a bare call is a dry run and\n"
              "you must pass `dry_run: false` explicitly to actually rewind the\n"
              "checkpoint."));
  }
};

}  // namespace corvenna
