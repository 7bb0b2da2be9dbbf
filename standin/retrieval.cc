/*
 * Answers from the group's episodes, which are stored oldest first. search scores every episode's
 * words against those of the query and returns the best, while where_left_off walks back from the
 * newest. Both cap their results with limited, so a limit of 0 gives the default number.
 */
#include <algorithm>

#include "standin/handlers.h"
#include "standin/page.h"

namespace corvenna::standin {

StatusResult<v1::SearchResponse> search(Context& context, const v1::SearchRequest& request) {
  const auto& episodes = context.group.episodes;
  const Words wanted = words_of(request.query());
  // Score first, then index: the pairs compare in that order, so sorting them downwards also
  // settles ties. Of (0.5, 2) and (0.5, 7), the second comes first.
  std::vector<std::pair<float, std::size_t>> hits;
  for (std::size_t index = 0; index < episodes.size(); ++index) {
    if (const float score = match(wanted, episodes[index].words); score > 0) {
      hits.emplace_back(score, index);
    }
  }
  // Best first; of equals, the latest.
  std::ranges::sort(hits, std::greater());
  // Cut only after sorting, or better hits from later episodes could be lost.
  hits.resize(limited(hits.size(), request.limit()));

  v1::SearchResponse response;
  for (const auto& [score, index] : hits) {
    v1::ScoredResult& result = *response.add_results();
    result.set_uuid(hyphenated(episodes[index].uuid));
    result.set_score(score);
  }
  // There are no edges to follow, so no other profile is ever applied.
  response.set_profile_used("default");
  return response;
}

StatusResult<v1::WhereLeftOffResponse> where_left_off(Context& context,
                                                      const v1::WhereLeftOffRequest& request) {
  const auto& episodes = context.group.episodes;
  v1::WhereLeftOffResponse response;
  for (std::size_t age = 0; age < limited(episodes.size(), request.limit()); ++age) {
    // Age 0 is the newest episode. With 10 episodes and a limit of 3, this reads indices 9, 8 and
    // 7; an empty list never gets here.
    const Episode& episode = episodes[episodes.size() - 1 - age];
    v1::RecentElement& element = *response.add_elements();
    element.set_uuid(episode.uuid);
    element.set_last_access_ms(episode.turn.message().last_touch_us() / 1000);
  }
  return response;
}

}  // namespace corvenna::standin
