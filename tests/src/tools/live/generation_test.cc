/*
 * Checks text generation: the prompt and the reply pass through untrimmed, though a prompt of
 * nothing but white space is refused.
 */
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using GenerationTest = ToolFixture;

TEST_F(GenerationTest, Exchanges) {
  // The spaces around "Why?" must survive, so trimming may serve the check for emptiness but not
  // change what is sent.
  expect_exchanges({
      {.tool = "generate",
       .arguments = R"({"group_id": "g", "user": "  Why?  ", "system": "Be brief."})",
       .method = "QueryService/Generate",
       .command = "/inference/generate",
       .request = R"(user: "  Why?  " system: "Be brief.")",
       .reply = R"(text: " Because.\n")",
       .answer = R"({"text": " Because.\n"})"},
      // A zero-width space is not white space.
      {.tool = "generate",
       .arguments = R"({"group_id": "g", "user": "\u200b"})",
       .method = "QueryService/Generate",
       .command = "/inference/generate",
       .request = R"(user: "\xe2\x80\x8b")",
       .answer = R"({"text": ""})"},
  });
}

TEST_F(GenerationTest, Refusals) {
  const std::string empty = "generate: invalid arguments: user must not be empty";
  // The no-break space and the ideographic space count as white space here, so the test for
  // emptiness has to know Unicode and not just ASCII.
  expect_refusals({
      {"generate", R"({"group_id": "g", "user": "", "system": "s"})", empty},
      {"generate", R"({"group_id": "g", "user": " \t\n\u00a0\u3000"})", empty},
  });
}

}  // namespace
}  // namespace corvenna
