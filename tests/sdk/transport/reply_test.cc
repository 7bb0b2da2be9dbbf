/*
 * Checks what a unary call makes of the node's answer: a title or an error text. The scripted node
 * takes the replies queued on it one per call and in order, so several may be set up before the
 * calls that use them. For answers that break the protocol, a raw node plays back a list of HTTP/2
 * frames.
 */
#include "tests/sdk/transport/transport_fixture.h"
#include "tests/support/raw_node.h"

namespace corvenna {
namespace {

using ReplyTest = TransportFixture;

TEST_F(ReplyTest, TheFirstMessageIsTheAnswerUnlessAnErrorFollows) {
  const Bytes first = goal("first").SerializeAsString();
  // The third message cannot be decoded and the fourth is a mebibyte long, but neither spoils an
  // answer that has already come.
  seed.stream({first, goal("second").SerializeAsString(), "\xFF", Bytes(1 << 20, 'x')});
  EXPECT_EQ(call(), "first");
  // No bytes at all are a valid message with default fields, so this is an empty title and not a
  // missing answer.
  seed.stream({"", first});
  EXPECT_EQ(call(), "");
  // The call waits for the final status, which overrides a message that arrived whole.
  seed.stream({first, first}, {StatusCode::DataLoss, "late"});
  EXPECT_THAT(call(), fails_with("DataLoss", "late"));
}

TEST_F(ReplyTest, AMissingOrBrokenMessageIsAnInternalError) {
  // A stream without messages and a bare Ok status both lack an answer, and both are worded alike.
  // The third reply has bytes, but they do not decode.
  seed.stream({});
  seed.fail({StatusCode::Ok});
  seed.reply_bytes("\x18\x01");
  EXPECT_THAT(call(), fails_with("Internal", "Missing response message.\""));
  EXPECT_THAT(call(), fails_with("Internal", "Missing response message.\""));
  EXPECT_THAT(call(), fails_with("Internal", "failed to decode Protobuf message: GoalInfo.title"));
}

TEST_F(ReplyTest, FourMebibytesAreTheLimit) {
  // The key takes one byte and the length four, as three bytes of a varint reach only 2097151.
  // This title thus makes a message of just 4194304 bytes, and one more x makes the 4194305 in the
  // error.
  constexpr std::size_t LONGEST_TITLE = 4'194'304 - 5;  // Less its key and its length.
  seed.reply(goal(std::string(LONGEST_TITLE + 1, 'x')));
  EXPECT_THAT(call(), fails_with("OutOfRange",
                                 "Error, decoded message length too large: found 4194305 bytes, "
                                 "the limit is: 4194304 bytes\""));
  seed.reply(goal(std::string(LONGEST_TITLE, 'x')));
  EXPECT_EQ(call().size(), LONGEST_TITLE);
}

TEST_F(ReplyTest, ARequestMayBeLargeOrHoldBadText) {
  // Five mebibytes are more than a reply may have, so the limit does not hold for requests. 0xFF
  // is not valid UTF-8, about which Protobuf may complain on standard error; hence the capture.
  const auto request = goal("\xFF" + std::string(5 << 20, 'x'));
  v1::GoalInfo response;
  seed.reply(response);
  const auto channel = *transport.channel_for(seed.address());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(run(channel->unary(UPSERT_GOAL, request, response)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The serialized request ends with the title, so its bytes went out unaltered.
  EXPECT_TRUE(seed.last_call().requests.at(0).ends_with(request.title()));
}

TEST_F(ReplyTest, AMisbehavingNodeFailsTheCallAndNothingElse) {
  const Frame head = Frame::head();
  const Frame answer = Frame::message(goal("x").SerializeAsString());
  const auto trailers = [](const Frame::Fields& fields) { return Frame::headers(fields).last(); };
  const Frame ok = trailers({{"grpc-status", "0"}});
  const Frame::Fields flood(1000, {"x", std::string(10, 'y')});
  // In no row does a whole answer meet an Ok status, so none may yield the title, even where the
  // message arrived intact. With an empty code the check asks only for a server error. The
  // compressed row spells out gRPC's prefix, flag 1 and length 2, before two bytes of gzip; its
  // size is given because the literal holds zeros.
  const struct {
    std::string name;
    std::vector<Frame> frames;
    std::string code;  // Empty where gRPC may choose.
    RawNode::Then then = RawNode::Then::GoOn;
  } cases[] = {
      {"refused stream", {Frame::reset(7)}, "Unavailable"},
      {"reset after the answer", {head, answer, Frame::reset(2)}, "Internal"},
      {"reset without an error", {head, answer, Frame::reset(0)}},
      {"hang-up after the answer", {head, answer}, "Unavailable", RawNode::Then::HangUp},
      {"trailers without a status", {head, answer, trailers({{"a", "b"}})}, "Unknown"},
      {"head without a status", {head.last()}, "Unknown"},
      {"no trailers", {head, answer.last()}},
      {"502", {Frame::headers({{":status", "502"}}), Frame::data("<html>").last()}, "Unavailable"},
      {"bare 502", {trailers({{":status", "502"}})}, "Unavailable"},
      {"a web page", {Frame::headers({{":status", "200"}}), Frame::data("<html>").last()}},
      {"half a message", {head, Frame::data(answer.payload.substr(0, 6)), ok}},
      {"code 99", {head, trailers({{"grpc-status", "99"}})}, "Unknown"},
      {"code -1", {head, trailers({{"grpc-status", "-1"}})}, "Unknown"},
      {"code as a word", {head, trailers({{"grpc-status", "fine"}})}, "Unknown"},
      {"bad base64", {head, trailers({{"grpc-status", "14"}, {"grpc-status-details-bin", "!"}})}},
      {"bad message", {head, trailers({{"grpc-status", "5"}, {"grpc-message", "%FF%0%"}})}},
      {"bad names", {head, trailers({{"grpc-status", "5"}, {"A B", "\n\xFF"}, {"", ""}})}},
      {"many trailers", {head, answer, trailers(flood)}},
      {"huge trailers", {head, answer, trailers({{"x", std::string(200'000, 'y')}})}},
      {"three heads", {head, head, head}},
      {"compressed",
       {Frame::headers({{":status", "200"}, {"grpc-encoding", "gzip"}}),
        Frame::data(Bytes("\1\0\0\0\2\x1F\x8B", 7)), ok}},
      {"stray continuation", {Frame{.type = 9}}},
  };
  testing::internal::CaptureStderr();
  for (const auto& [name, frames, code, then] : cases) {
    // A new node and transport for each row, so that no broken connection or back-off carries over
    // to the next.
    const RawNode node(frames, then);
    Transport to_node({node.address()}, QUICK_RETRIES);
    EXPECT_THAT(run(fetch_title(to_node)), testing::StartsWith("server error: status: " + code))
        << name;
  }
  // Covers the rows together: whatever a node sends, nothing may be logged.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace corvenna
