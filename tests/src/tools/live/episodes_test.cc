/*
 * Checks adding episodes, which travel as one request, and documents, which are streamed as a
 * header followed by chunks of data. Texts, times and file contents must reach the node unchanged,
 * including NUL characters, outer spaces and bytes that are not UTF-8. The tool fills in what the
 * caller leaves out, such as the time of an episode and the uploader of a document.
 */
#include <chrono>

#include <fmt/format.h>

#include "corvenna/v1/episode.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

using EpisodesTest = ToolFixture;

TEST_F(EpisodesTest, Exchanges) {
  // The uploader is not among the tool's arguments; the server has to add its own DID to the
  // header.
  const std::string uploader =
      fmt::format(R"(uploader_did: "{}")", to_string(test_signer(1).did()));
  // An explicit t_ref_us of 0 is sent as 0 and not replaced by the current time, so the second
  // request is blank. The content_did is passed on as text without being parsed.
  expect_exchanges({
      {.tool = "add_episode",
       .arguments = R"({"group_id": "g", "session_id": "s", "content": " é\u0000", "kind": "text",
                        "source_description": "chat", "t_ref_us": -5})",
       .method = "MemoryService/AddEpisode",
       .command = "/memory/write/episode",
       .request = R"(group_id: "g" session_id: "s" kind: 1 content: " \xc3\xa9\0"
                     source_description: "chat" t_ref_us: -5)",
       .reply = R"(episode_uuid: "AB-cd" enrich_state: -2)",
       .answer = R"({"episode_uuid": "AB-cd", "enrich_state": -2})"},
      {.tool = "add_episode",
       .arguments = R"({"group_id": "", "session_id": "", "content": "", "t_ref_us": 0})",
       .method = "MemoryService/AddEpisode",
       .command = "/memory/write/episode",
       .answer = R"({"episode_uuid": "", "enrich_state": 0})"},
      {.tool = "add_document",
       .arguments = R"({"group_id": "g", "media_class": "text", "media_type": "text/markdown",
                        "body_base64": "aGk="})",
       .method = "MemoryService/AddDocument",
       .command = "/memory/write/document",
       .request =
           R"(header {group_id: "g" media_class: 1 media_type: "text/markdown" )" + uploader + "}",
       .reply = R"(content_id: "\xab\x01" content_did: "any text")",
       .answer = R"({"content_id": "ab01", "content_did": "any text"})"},
      {.tool = "add_document",
       .arguments = R"({"group_id": "", "media_class": "binary", "body_base64": ""})",
       .method = "MemoryService/AddDocument",
       .command = "/memory/write/document",
       .request = "header {media_class: 4 " + uploader + "}",
       .answer = R"({"content_id": "", "content_did": ""})"},
  });
}

TEST_F(EpisodesTest, SendsAKindThatItDoesNotKnowAsUnspecified) {
  // Four calls follow, so a single queued reply would not do.
  node.always_reply(v1::AddEpisodeResponse());
  // The first pair is spelled out to fix the element type; the braced ones convert to it. Names
  // are case-sensitive, and "message" is a media class but not a kind, so it becomes 0.
  for (const auto& [kind, number] :
       {std::pair{"json", 2}, {"document_ref", 3}, {"JSON", 0}, {"message", 0}}) {
    server->call(
        "add_episode",
        fmt::format(R"({{"group_id": "g", "session_id": "s", "content": "c", "kind": "{}"}})",
                    kind));
    EXPECT_EQ(node.last_call().request<v1::AddEpisodeRequest>().kind(), number) << kind;
  }
}

TEST_F(EpisodesTest, DatesAnEpisodeNowUnlessTold) {
  using std::chrono::microseconds;
  using std::chrono::system_clock;

  node.reply(v1::AddEpisodeResponse());
  // The clock may tick finer than the microseconds that are sent. Without rounding down, a start
  // at 5.7 microseconds would seem later than a time sent as 5.
  const auto before = std::chrono::floor<microseconds>(system_clock::now());
  server->call("add_episode", R"({"group_id": "g", "session_id": "s", "content": "c"})");
  const system_clock::time_point sent(
      microseconds(node.last_call().request<v1::AddEpisodeRequest>().t_ref_us()));
  EXPECT_GE(sent, before);
  EXPECT_LE(sent, system_clock::now());
}

TEST_F(EpisodesTest, UploadsAFileAsItIs) {
  // Fills one chunk exactly, so the four bytes of rest must travel in a chunk of their own. They
  // are not valid UTF-8 and end in white space, which shows that nothing is trimmed or converted
  // on upload.
  const Bytes first(65536, 'a');
  const Bytes rest = "\xff \r\n";
  const Path file = root.write("notes", first + rest);

  node.reply(v1::AddDocumentResponse());
  server->call("add_document",
               fmt::format(R"({{"group_id": "g", "media_class": "message", "file_path": "{}"}})",
                           file.string()));
  const ReceivedCall call = node.last_call();
  // One header and two chunks; the indexes below depend on this count.
  ASSERT_EQ(call.requests.size(), 3);
  EXPECT_EQ(call.request<v1::AddDocumentChunk>(0).header().media_class(), 3);
  EXPECT_EQ(call.request<v1::AddDocumentChunk>(1).data(), first);
  EXPECT_EQ(call.request<v1::AddDocumentChunk>(2).data(), rest);
}

TEST_F(EpisodesTest, Refusals) {
  // A media class must match in case too, and a document needs a body from one source or the
  // other.
  expect_refusals({
      {"add_document", R"({"group_id": "g", "media_class": "Text"})",
       R"(unknown media_class "Text"; expected one of text|json|message|binary)"},
      {"add_document", R"({"group_id": "g", "media_class": "text"})",
       "provide the base64 body or a file_path"},
  });
}

}  // namespace
}  // namespace corvenna
