/*
 * Checks the tools that start a dream and ask for its status, by way of tables that pair a tool's
 * arguments with the request the node should get, the reply it gives and the answer expected. Rows
 * without a reply show how blank fields are reported.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using DreamsTest = ToolFixture;

TEST_F(DreamsTest, Exchanges) {
  // The hex digits mix upper and lower case and decode to the 16 bytes "ABCDEFGHIJKLMNOP".
  const std::string job = R"({"group_id": "g", "job_uuid": "4142434445464748494A4b4c4d4e4f50"})";
  // An op of -3 is passed on unchecked, and a state without a name is shown as UNKNOWN with its
  // number. The value 18446744073709551615 is the largest for 64 unsigned bits, so tokens_spent
  // must not pass through a signed or floating type.
  expect_exchanges({
      {.tool = "trigger_dream",
       .arguments = R"({"group_id": "g", "op": -3})",
       .method = "MemoryService/TriggerDream",
       .command = "/memory/dream/trigger",
       .request = R"(group_id: "g" op: -3)",
       .reply = R"(job_uuid: "\xab\x01" state: -2147483648)",
       .answer = R"json({"job_uuid": "ab01", "state": "UNKNOWN(-2147483648)"})json"},
      {.tool = "trigger_dream",
       .arguments = R"({"group_id": "g"})",
       .method = "MemoryService/TriggerDream",
       .command = "/memory/dream/trigger",
       .request = R"(group_id: "g")",
       .answer = R"({"job_uuid": "", "state": "DREAM_STATE_PENDING"})"},
      {.tool = "dream_status",
       .arguments = job,
       .method = "MemoryService/GetDreamStatus",
       .command = "/memory/dream/status",
       .request = R"(group_id: "g" job_uuid: "ABCDEFGHIJKLMNOP")",
       .reply = "found: true state: 2 tokens_spent: 18446744073709551615 attempt: 3",
       .answer = R"({"found": true, "state": "DREAM_STATE_BUDGET_WAIT",
                     "tokens_spent": 18446744073709551615, "attempt": 3})"},
      {.tool = "dream_status",
       .arguments = job,
       .method = "MemoryService/GetDreamStatus",
       .command = "/memory/dream/status",
       .request = R"(group_id: "g" job_uuid: "ABCDEFGHIJKLMNOP")",
       .answer = R"({"found": false, "state": "DREAM_STATE_PENDING", "tokens_spent": 0,
                     "attempt": 0})"},
  });
}

TEST_F(DreamsTest, Refusals) {
  // Hyphens are refused here, unlike in replay_enrichment, which insists on them.
  expect_refusals({
      {"dream_status", R"({"group_id": "g", "job_uuid": "01234567-89ab-cdef-0123-456789abcdef"})",
       "job_uuid is not hex: Invalid character '-' at position 8"},
  });
}

}  // namespace
}  // namespace corvenna
