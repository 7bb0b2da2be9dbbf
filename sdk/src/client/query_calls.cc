/*
 * Sends searches, Cypher queries and generation requests as unary calls signed for the client's
 * group_id_.
 */
#include "sdk/src/client/client.h"
#include "sdk/src/client/services.h"

namespace corvenna {

Call<v1::SearchResponse> CorvennaClient::search(v1::SearchRequest request) const {
  return unary<v1::SearchResponse>({QUERY_SERVICE, "Search"}, std::move(request));
}

Call<v1::CypherResponse> CorvennaClient::execute_cypher(v1::CypherRequest request) const {
  // The query text goes in the request only; the signed arguments do not contain it, so they are
  // alike for all queries.
  return unary<v1::CypherResponse>({QUERY_SERVICE, "ExecuteCypher"}, std::move(request));
}

Call<v1::GenerateResponse> CorvennaClient::generate(v1::GenerateRequest request) const {
  return unary<v1::GenerateResponse>({QUERY_SERVICE, "Generate"}, std::move(request));
}

}  // namespace corvenna
