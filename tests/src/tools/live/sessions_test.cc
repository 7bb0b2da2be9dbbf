/*
 * Checks the tools that create, close and read sessions, along with where_left_off. Exchanges pair
 * the arguments with the request the node must receive and the JSON made from its reply. Creating
 * and closing share one reply and one answer, and the reading tests concentrate on odd values such
 * as invalid UTF-8, NaN and missing messages. An exchange without a request or a reply stands for
 * an empty message.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using SessionsTest = ToolFixture;

TEST_F(SessionsTest, LifecycleExchanges) {
  // The reply differs from the arguments on purpose, for instance in its session_id, so an answer
  // that echoed the arguments would fail. The state is an arbitrary word that is passed on
  // unchecked.
  const std::string session = R"(session_uuid: "\xab\x01" session_id: "theirs" state: "any"
                                 created_at_us: -1 closed_at_us: 2 enrich_max_age_ms: 3)";
  const std::string session_json =
      R"({"session_uuid": "ab01", "session_id": "theirs", "state": "any", "created_at_us": -1,
          "closed_at_us": 2, "enrich_max_age_ms": 3})";
  // 9223372036854775807 is the largest signed 64-bit value and must arrive without rounding. Empty
  // strings are protobuf defaults, so the second request is empty even though both arguments were
  // given.
  expect_exchanges({
      {.tool = "session_create",
       .arguments =
           R"({"group_id": "g", "session_id": "s", "enrich_max_age_ms": 9223372036854775807})",
       .method = "MemoryService/CreateSession",
       .command = "/memory/write",
       .request = R"(group_id: "g" session_id: "s" enrich_max_age_ms: 9223372036854775807)",
       .reply = session,
       .answer = session_json},
      {.tool = "session_create",
       .arguments = R"({"group_id": "", "session_id": ""})",
       .method = "MemoryService/CreateSession",
       .command = "/memory/write",
       .answer = R"({"session_uuid": "", "session_id": "", "state": "", "created_at_us": 0,
                     "closed_at_us": 0, "enrich_max_age_ms": 0})"},
      {.tool = "session_close",
       .arguments = R"({"group_id": "g", "session_id": "s"})",
       .method = "MemoryService/CloseSession",
       .command = "/memory/write",
       .request = R"(group_id: "g" session_id: "s")",
       .reply = session,
       .answer = session_json},
  });
}

TEST_F(SessionsTest, ReadingExchanges) {
  // In the content, the stray byte ff becomes one U+FFFD, and the cut-off sequence e2 82 at the
  // end also becomes one. NaN and infinity turn into null. An item without a message has null
  // there, while one whose message is mostly unset has it filled with defaults. The expiry time
  // and the origin are left out of the answer. The two tools sign different commands,
  // /memory/read/context for the buffer and /memory/search for where_left_off.
  expect_exchanges({
      {.tool = "session_buffer",
       .arguments = R"({"group_id": "g", "session_id": "s", "min_attention": -1})",
       .method = "MemoryService/GetSessionBuffer",
       .command = "/memory/read/context",
       .request = R"(group_id: "g" session_id: "s" min_attention: -1)",
       .reply = R"(items {seq: 18446744073709551615 attention: 0.1
                          message {kind: -1 content: "f\xffo\xe2\x82" source_description: "chat"
                                   t_ref_us: -2 expires_at_us: 3 origin {actor_id: "me"}
                                   attention0: 1 last_touch_us: 4}}
                   items {attention: nan}
                   items {message {attention0: -inf}})",
       .answer = R"({"items": [
           {"seq": 18446744073709551615, "attention": 0.10000000149011612,
            "message": {"kind": -1, "content": "f\ufffdo\ufffd", "source_description": "chat",
                        "t_ref_us": -2, "attention0": 1.0, "last_touch_us": 4}},
           {"seq": 0, "attention": null, "message": null},
           {"seq": 0, "attention": 0.0,
            "message": {"kind": 0, "content": "", "source_description": "", "t_ref_us": 0,
                        "attention0": null, "last_touch_us": 0}}]})"},
      {.tool = "session_buffer",
       .arguments = R"({"group_id": "", "session_id": ""})",
       .method = "MemoryService/GetSessionBuffer",
       .command = "/memory/read/context",
       .answer = R"({"items": []})"},
      {.tool = "where_left_off",
       .arguments = R"({"group_id": "g", "session_id": "s", "limit": 4294967295})",
       .method = "MemoryService/WhereLeftOff",
       .command = "/memory/search",
       .request = R"(group_id: "g" session_id: "s" limit: 4294967295)",
       .reply = R"(elements {uuid: "\xab\x01" kind: -1 last_access_ms: -2 source: 3} elements {})",
       .answer = R"({"elements": [{"uuid": "ab01", "kind": -1, "last_access_ms": -2, "source": 3},
                                  {"uuid": "", "kind": 0, "last_access_ms": 0, "source": 0}]})"},
      {.tool = "where_left_off",
       .arguments = R"({"group_id": ""})",
       .method = "MemoryService/WhereLeftOff",
       .command = "/memory/search",
       .answer = R"({"elements": []})"},
  });
}

TEST_F(SessionsTest, Refusals) {
  // The bound is inclusive: 0 is allowed and means the same as leaving the argument out, so -1 is
  // the nearest value to be refused.
  expect_refusals({
      {"session_create", R"({"group_id": "g", "session_id": "s", "enrich_max_age_ms": -1})",
       "session_create: invalid arguments: "
       "enrich_max_age_ms must be >= 0 (0 or omitted announces no deadline)"},
  });
}

}  // namespace
}  // namespace corvenna
