/*
 * Runs one search against a group and renders the scored results. The traversal profile is checked
 * locally, so an unknown name fails before a client is made. The request combines the caller's
 * query with a fixed pair of text retrievers and an optional clue override. Strings are moved from
 * the arguments into the request, and from the reply into the JSON.
 */
#include "src/tools/live/search.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/text.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

// Applies only when the limit is omitted; an explicit 0 is sent as 0.
constexpr std::uint32_t DEFAULT_LIMIT = 10;

// The names accepted here, also listed in this order by the error message. The `traversal_profile`
// description in the arguments record repeats them, so a new name must be added in both places.
constexpr auto TRAVERSAL_PROFILES =
    std::to_array<std::string_view>({"default", "structural", "factual", "associative", "causal"});

/// The empty name leaves the choice to the server.
ToolResult<void> check_traversal_profile(std::string_view name) {
  // Matching is exact and case-sensitive: "causal" passes, while "Causal" is refused with the full
  // list of names.
  if (name.empty() || std::ranges::count(TRAVERSAL_PROFILES, name) > 0) return {};
  return invalid_args("search",
                      fmt::format("unknown traversal_profile {} (one of: {})", quote_string(name),
                                  fmt::join(TRAVERSAL_PROFILES, ", ")));
}

v1::Retriever bm25(std::string index) {
  v1::Retriever retriever;
  retriever.set_kind(v1::RETRIEVER_KIND_BM25);
  retriever.set_name(std::move(index));
  return retriever;
}

// Asks for two BM25 retrievers, one over episode content and one over node names and summaries.
v1::SearchRecipe search_recipe(std::optional<bool> clues) {
  v1::SearchRecipe recipe;
  *recipe.add_retrievers() = bm25("episode_content");
  *recipe.add_retrievers() = bm25("node_name_and_summary");
  // Three outcomes: true forces clues, false disables them, and an absent value leaves the mode
  // unset so that the server decides.
  if (clues.has_value()) recipe.set_clue_mode(*clues ? v1::CLUE_MODE_FORCE : v1::CLUE_MODE_DISABLE);
  return recipe;
}

/// Takes the texts out of `response` rather than copy them: no tool is called more often.
Json search_response_json(v1::SearchResponse response) {
  Json::array_t results;
  results.reserve(response.results_size());
  // The loop needs the mutable list and a non-const reference, since moving from a const string
  // would silently copy it.
  for (v1::ScoredResult& result : *response.mutable_results()) {
    results.push_back(json_object({
        {"kind", result.kind()},
        {"score", result.score()},
        {"uuid", std::move(*result.mutable_uuid())},
    }));
  }
  return json_object({
      {"profile_used", std::move(*response.mutable_profile_used())},
      {"results", std::move(results)},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::search(SearchArgs args) {
  // An owned copy, because the check only views the name and the string is moved into the request
  // afterwards.
  std::string traversal_profile = args.traversal_profile.value_or("");
  CO_RETURN_IF_ERROR(check_traversal_profile(traversal_profile));
  const auto client = group_client(args.group_id);

  v1::SearchRequest request;
  // The request takes a list of groups, and this tool puts exactly one in it.
  request.add_group_ids(std::move(args.group_id));
  request.set_query(std::move(args.query));
  *request.mutable_recipe() = search_recipe(args.clues);
  request.set_limit(args.limit.value_or(DEFAULT_LIMIT));
  request.set_traversal_profile(std::move(traversal_profile));

  // Not const, unlike the replies in the pack tools, because the renderer moves strings out of it.
  ASSIGN_OR_CO_RETURN(auto response, co_await client.search(std::move(request)));
  co_return search_response_json(std::move(response));
}

}  // namespace corvenna
