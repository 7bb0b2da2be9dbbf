/*
 * Builds refusals as plain text, and the heads of event streams, whose `body` is left empty.
 */
#include "mcp/http/response.h"

#include <fmt/format.h>

namespace corvenna::mcp {

Response Response::refusal(HttpStatus status, std::string_view detail) {
  const std::string_view reason = obsolete_reason(status);
  return {.status = status,
          .fields = {{"content-type", "text/plain; charset=utf-8"}},
          .body = fmt::format("{}: {}", reason, detail)};
}

Response Response::too_large() {
  return refusal(HttpStatus::payload_too_large, "The message is too large");
}

Response Response::event_stream(Kind kind) {
  // The status keeps its default, ok; `kind` tells when the stream is to end.
  return {.fields = {{"content-type", "text/event-stream"}, {"cache-control", "no-cache"}},
          .kind = kind};
}

}  // namespace corvenna::mcp
