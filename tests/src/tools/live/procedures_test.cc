/*
 * Checks the two procedure tools, finding procedures and reporting an outcome, against a scripted
 * node. Both answer with the same JSON form of a procedure, so the expected texts are shared
 * between the exchanges. The refusals cover a malformed uuid and a missing field.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using ProceduresTest = ToolFixture;

TEST_F(ProceduresTest, Exchanges) {
  // Facts out of order and repeated show that the list is neither sorted nor made unique. The
  // count 4294967295 is the largest 32-bit unsigned value.
  const std::string procedure = R"(procedure_uuid: "\xab\x01" title: "Deploy"
      supporting_facts: ["b", "a", "b"] success_count: 4294967295 failure_count: 2)";
  const std::string procedure_json = R"({"procedure_uuid": "ab01", "title": "Deploy",
      "supporting_facts": ["b", "a", "b"], "success_count": 4294967295, "failure_count": 2})";
  // What an empty message becomes: every member is present with its default value.
  const std::string blank_json = R"({"procedure_uuid": "", "title": "", "supporting_facts": [],
                                     "success_count": 0, "failure_count": 0})";
  // The spaces around the query are kept, and an omitted limit is not sent. Hex digits of mixed
  // case decode to the same 16 bytes. A success of false equals the protobuf default, so the
  // expected request does not mention it.
  expect_exchanges({
      {.tool = "procedures_find",
       .arguments = R"({"group_id": "g", "query": " Dep ", "limit": 7})",
       .method = "MemoryService/FindProcedures",
       .command = "/memory/procedure",
       .request = R"(group_id: "g" query: " Dep " limit: 7)",
       .reply = "procedures {" + procedure + "} procedures {}",
       .answer = R"({"procedures": [)" + procedure_json + "," + blank_json + "]}"},
      {.tool = "procedures_find",
       .arguments = R"({"group_id": "g"})",
       .method = "MemoryService/FindProcedures",
       .command = "/memory/procedure",
       .request = R"(group_id: "g")",
       .answer = R"({"procedures": []})"},
      {.tool = "procedures_report_outcome",
       .arguments = R"({"group_id": "g", "procedure_uuid": "4142434445464748494A4b4c4d4e4f50",
                        "success": true})",
       .method = "MemoryService/ReportProcedureOutcome",
       .command = "/memory/procedure/report",
       .request = R"(group_id: "g" procedure_uuid: "ABCDEFGHIJKLMNOP" success: true)",
       .reply = procedure,
       .answer = procedure_json},
      {.tool = "procedures_report_outcome",
       .arguments = R"({"group_id": "g", "procedure_uuid": "4142434445464748494a4b4c4d4e4f50",
                        "success": false})",
       .method = "MemoryService/ReportProcedureOutcome",
       .command = "/memory/procedure/report",
       .request = R"(group_id: "g" procedure_uuid: "ABCDEFGHIJKLMNOP")",
       .answer = blank_json},
  });
}

TEST_F(ProceduresTest, Refusals) {
  // An empty uuid is valid hex but decodes to 0 bytes. In the second case the missing field is
  // reported before the uuid's length is looked at.
  expect_refusals({
      {"procedures_report_outcome", R"({"group_id": "g", "procedure_uuid": "", "success": true})",
       "procedure_uuid must be 16 bytes, got 0"},
      {"procedures_report_outcome", R"({"group_id": "g", "procedure_uuid": ""})",
       "procedures_report_outcome: invalid arguments: missing field `success`"},
  });
}

}  // namespace
}  // namespace corvenna
