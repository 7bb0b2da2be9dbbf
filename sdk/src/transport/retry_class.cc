/*
 * Sorts a failed call by its status code and the routing error in its details.
 */
#include "sdk/src/transport/retry_class.h"

#include "sdk/src/transport/decode_reply.h"

namespace corvenna {

RetryClass classify_status(const Status& status) {
  v1::RoutingError error;
  // A failed decoding may leave fields behind, which must not count as advice.
  if (!decode_reply(status.details, error)) error.Clear();

  switch (status.code) {
    case StatusCode::Unavailable:
      if (error.has_not_leader()) return error.not_leader();
      // Any detail shows that a node did answer, so it is not unreachable.
      return NotRetried{.node_unreachable = error.detail_case() == error.DETAIL_NOT_SET};
    case StatusCode::FailedPrecondition:
      if (error.has_routing_stale()) return error.routing_stale();
      break;
    case StatusCode::ResourceExhausted:
      if (error.has_resource_exhausted()) return error.resource_exhausted();
      break;
    default:
      break;
  }
  return NotRetried{};
}

}  // namespace corvenna
