/*
 * Turns the arguments of the session tools into remote calls on the client of the session's group
 * and renders the replies as JSON. A handler picks the client, fills a request by moving strings
 * out of its arguments, awaits the call and converts the answer. A failed call ends the handler
 * with that call's error through ASSIGN_OR_CO_RETURN, so the JSON helpers see successful replies
 * only.
 */
#include "src/tools/live/sessions.h"

#include "base/hex.h"
#include "src/tools/live/buffer_item.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

// The uuid is raw bytes, which need not be valid UTF-8 as JSON text must be, so it goes out in
// hex.
Json session_info_json(const v1::SessionInfo& session) {
  return json_object({
      {"closed_at_us", session.closed_at_us()},
      {"created_at_us", session.created_at_us()},
      {"enrich_max_age_ms", session.enrich_max_age_ms()},
      {"session_id", session.session_id()},
      {"session_uuid", hex_encode(session.session_uuid())},
      {"state", session.state()},
  });
}

Json recent_element_json(const v1::RecentElement& element) {
  return json_object({
      {"kind", element.kind()},
      {"last_access_ms", element.last_access_ms()},
      {"source", element.source()},
      {"uuid", hex_encode(element.uuid())},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::session_create(SessionCreateArgs args) {
  const std::int64_t enrich_max_age_ms = args.enrich_max_age_ms.value_or(0);
  // The reader lets negative numbers through, so the sign is checked here: -1 is refused before a
  // request is built, while 0 is sent just like an omitted value.
  if (enrich_max_age_ms < 0) {
    co_return invalid_args("session_create",
                           "enrich_max_age_ms must be >= 0 (0 or omitted announces no deadline)");
  }
  // Must come before the request is filled: group_id is moved into the request and could not be
  // relied on for routing afterwards.
  const auto client = group_client(args.group_id);

  v1::CreateSessionRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_session_id(std::move(args.session_id));
  request.set_enrich_max_age_ms(enrich_max_age_ms);

  ASSIGN_OR_CO_RETURN(const auto session, co_await client.create_session(std::move(request)));
  co_return session_info_json(session);
}

Task<ToolOutcome> LiveTools::session_close(SessionCloseArgs args) {
  const auto client = group_client(args.group_id);

  v1::CloseSessionRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_session_id(std::move(args.session_id));

  ASSIGN_OR_CO_RETURN(const auto session, co_await client.close_session(std::move(request)));
  co_return session_info_json(session);
}

Task<ToolOutcome> LiveTools::session_buffer(SessionBufferArgs args) {
  const auto client = group_client(args.group_id);

  v1::SessionBufferRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_session_id(std::move(args.session_id));
  request.set_min_attention(args.min_attention.value_or(0));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.get_session_buffer(std::move(request)));
  co_return json_object({{"items", json_array(response.items(), session_buffer_item_json)}});
}

Task<ToolOutcome> LiveTools::where_left_off(WhereLeftOffArgs args) {
  const auto client = group_client(args.group_id);

  v1::WhereLeftOffRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_session_id(args.session_id.value_or(""));
  // An explicit limit of 0 makes the same request as no limit at all.
  request.set_limit(args.limit.value_or(0));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.where_left_off(std::move(request)));
  co_return json_object({{"elements", json_array(response.elements(), recent_element_json)}});
}

}  // namespace corvenna
