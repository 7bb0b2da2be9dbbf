/*
 * Fetches one page of installed packs and renders it together with the token for the next page.
 */
#include "src/tools/live/packs/list.h"

#include "base/base64.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/operation_id.h"
#include "src/tools/live/packs/render_installed.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::pack_list(PackListArgs args) {
  // An absent token is decoded as empty text, so both cases share one path. A decoding error ends
  // the tool before the client is made.
  auto page_token = base64_decode(args.page_token_base64.value_or(""));
  if (!page_token) co_return invalid_args("pack_list", "page_token_base64: " + page_token.error());
  const auto client = group_client(args.group_id);

  v1::ListPacksRequest request;
  // Omitted and 0 are sent alike, as 0.
  request.set_limit(args.limit.value_or(0));
  request.set_page_token(*std::move(page_token));
  request.set_operation_id(operation_id("pack-list"));

  // The reply's token is encoded again as base64, so a caller can pass it back unchanged as
  // `page_token_base64`.
  ASSIGN_OR_CO_RETURN(const auto response, co_await client.list_packs(std::move(request)));
  co_return json_object({
      {"next_page_token_base64", base64_encode(response.next_page_token())},
      {"packs", json_array(response.packs(), installed_pack_json)},
  });
}

}  // namespace corvenna
