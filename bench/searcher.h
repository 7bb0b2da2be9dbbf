#pragma once

#include <string_view>

namespace corvenna::bench {

inline constexpr std::string_view GROUP_ID = "bench";
inline constexpr std::string_view QUERY = "what did we decide about the release schedule";

inline constexpr int IN_FLIGHT = 64;

/// One way to have the node search for QUERY.
class Searcher {
 public:
  virtual ~Searcher() = default;

  /// Makes `calls` searches, IN_FLIGHT at a time, and waits for them all. Throws if one fails.
  virtual void search(int calls) = 0;
};

}  // namespace corvenna::bench
