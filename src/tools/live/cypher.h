/*
 * Declares the arguments of `execute_cypher` together with their published names and descriptions.
 * The group and the query are plain members, while the parameters and the content id may be left
 * out.
 */
#pragma once

#include "base/json.h"
#include "src/tools/record/record.h"

namespace corvenna {

struct ExecuteCypherArgs {
  std::string group_id;
  std::string query;
  // This type admits any JSON value; execute_cypher() itself refuses one that is not an object.
  std::optional<Json> params;
  // When set, it must decode to exactly sizeof(ContentId) bytes.
  std::optional<std::string> content_id_hex;

  static constexpr auto record() {
    using Self = ExecuteCypherArgs;
    return Record(
        "ExecuteCypherArgs",
        "Arguments for `execute_cypher` — run a read-only Cypher query\n"
        "(`QueryService.ExecuteCypher`).",
        field("group_id", &Self::group_id,
              "The tenant group id the query reads within (the `.group_id` policy label)."),
        field("query", &Self::query, "The Cypher query text."),
        field("params", &Self::params, "Optional named query parameters, as a JSON object."),
        field("content_id_hex", &Self::content_id_hex,
              "Optional hex `content_id` (from `prove_possession`) to read a\n"
              "possession-gated content subgraph: when set, the query is issued over the\n"
              "`did:corvenna:content:<id>` subject (citing the stored content grant)\n"
              "instead of the group subject."));
  }
};

}  // namespace corvenna
