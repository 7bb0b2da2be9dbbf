/*
 * Sends one prompt to the node's model and returns its text; the group only selects the client, as
 * the request carries no group id.
 */
#include "src/tools/live/generation.h"

#include "base/text.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::generate(GenerateArgs args) {
  // Trimming serves the test alone: a prompt of three spaces is refused, while " hi " is sent with
  // its spaces.
  if (trim_whitespace(args.user).empty()) {
    co_return invalid_args("generate", "user must not be empty");
  }
  const auto client = group_client(args.group_id);

  v1::GenerateRequest request;
  request.set_system(args.system.value_or(""));
  request.set_user(std::move(args.user));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.generate(std::move(request)));
  co_return json_object({{"text", response.text()}});
}

}  // namespace corvenna
