/*
 * Argument record for the search tool, pairing a group and a query with three optional settings.
 * Leaving a setting out does not mean the same for each: the limit gets a default on this side,
 * while the profile and the clue mode are left to the server. The descriptions in the table are
 * what a caller has to go by.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct SearchArgs {
  std::string group_id;
  std::string query;
  // `search` puts in 10 when this is absent, so omitting it differs from passing 0.
  std::optional<std::uint32_t> limit;
  // Kept as text and checked by the tool against its own list of names. Empty text passes that
  // check and is sent on just like an absent value.
  std::optional<std::string> traversal_profile;
  // Optional because absence is a third choice beside true and false: it leaves the server's own
  // settings in charge.
  std::optional<bool> clues;

  static constexpr auto record() {
    using Self = SearchArgs;
    return Record("SearchArgs",
                  "Arguments for `search` — recipe-driven hybrid retrieval\n"
                  "(`QueryService.Search`).",
                  field("group_id", &Self::group_id, "The tenant group id to search within."),
                  field("query", &Self::query, "The natural-language query text."),
                  field("limit", &Self::limit, "Maximum number of results to return."),
                  field("traversal_profile", &Self::traversal_profile,
                        "Optional named traversal profile: which edge TYPES graph traversal\n"
                        "follows (`design/13 §14`). One of `default` (all edges — same as\n"
                        "omitting this), `structural` (containment/ordering topology only),\n"
                        "`factual` (LLM-authored facts/mentions only, high precision),\n"
                        "`associative` (all edges, the usage-learned layer boosted — recall/\n"
                        "serendipity), or `causal` (goal/procedure reasoning chain). The result\n"
                        "carries the resolved name as `profile_used`."),
                  field("clues", &Self::clues,
                        "Optional CLUE-expansion override (`design/13 §15`, memory-conditioned\n"
                        "clue-guided retrieval). Omitted: the server's `retrieval.clue.*`\n"
                        "runtime settings + intent router decide (default ON for\n"
                        "community/generation-intent queries when the cluster has a chat-capable\n"
                        "inference profile). `true` forces clue expansion for this call;\n"
                        "`false` disables it."));
  }
};

}  // namespace corvenna
