/*
 * Starts a dream job and reads its state. The hex job uuid that the first call returns is what the
 * second one takes, along with a group id that selects the client. Each makes a single server call
 * and reports the state by name.
 */
#include "src/tools/live/dreams.h"

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/enum_names.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {

Task<ToolOutcome> LiveTools::trigger_dream(TriggerDreamArgs args) {
  const auto client = group_client(args.group_id);

  v1::TriggerDreamRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_op(static_cast<v1::DreamOp>(args.op.value_or(0)));

  ASSIGN_OR_CO_RETURN(const auto job, co_await client.trigger_dream(std::move(request)));
  co_return json_object({
      {"job_uuid", hex_encode(job.job_uuid())},
      {"state", enum_name(job.state())},
  });
}

Task<ToolOutcome> LiveTools::dream_status(DreamStatusArgs args) {
  // Decoded first, so a malformed uuid fails without a server call.
  ASSIGN_OR_CO_RETURN(auto uuid, decode_uuid("job_uuid", args.job_uuid));
  const auto client = group_client(args.group_id);

  v1::GetDreamStatusRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_job_uuid(std::move(uuid));

  ASSIGN_OR_CO_RETURN(const auto job, co_await client.get_dream_status(std::move(request)));
  // A reply with `found` false is still a normal result, not a tool error, and it carries the same
  // keys.
  co_return json_object({
      {"attempt", job.attempt()},
      {"found", job.found()},
      {"state", enum_name(job.state())},
      {"tokens_spent", job.tokens_spent()},
  });
}

}  // namespace corvenna
