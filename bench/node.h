#pragma once

namespace corvenna::bench {

inline constexpr const char* SEARCH_METHOD = "/corvenna.v1.QueryService/Search";
inline constexpr int SEARCH_RESULTS = 10;

/// The argument that makes this program run_node().
inline constexpr const char* NODE_OPTION = "--node";

/// Serves as the cheapest possible node, on one thread: it answers a search with ready-made bytes,
/// and drains any other call and answers it with an empty message. Prints its address as one line,
/// and ends the process when standard input ends.
void run_node();

}  // namespace corvenna::bench
