/*
 * Argument record for listing packs page by page, with the group as its one non-optional member.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct PackListArgs {
  std::string group_id;
  // `pack_list` sends 0 when this is absent, so the page size is then chosen by the server.
  std::optional<std::uint32_t> limit;
  // Base64 because the token is raw bytes. Take it from `next_page_token_base64` of the previous
  // reply.
  std::optional<std::string> page_token_base64;

  static constexpr auto record() {
    using Self = PackListArgs;
    return Record("PackListArgs",
                  "Arguments for `pack_list` — list installed packs visible to a workspace.",
                  field("group_id", &Self::group_id,
                        "The tenant workspace whose Pack catalog entries are visible."),
                  field("limit", &Self::limit,
                        "Maximum entries to return. Omitted or zero selects the server default."),
                  field("page_token_base64", &Self::page_token_base64,
                        "Opaque page token from a previous response, base64-encoded."))
        .rejecting_unknown_keys();
  }
};

}  // namespace corvenna
