/*
 * Parses protobuf text into messages and compares messages with such text, reporting a bad text as
 * a test failure.
 */
#include "tests/support/proto_text.h"

#include <memory>

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>

namespace corvenna {
namespace {

using google::protobuf::Message;

class EqualsProto : public testing::MatcherInterface<const Message&> {
 public:
  explicit EqualsProto(std::string text) : text_(std::move(text)) {}

  bool MatchAndExplain(const Message& actual,
                       testing::MatchResultListener* listener) const override {
    // The expected message is created from the actual one, so a single matcher works for whatever
    // type it is given.
    const std::unique_ptr<Message> expected(actual.New());
    parse_proto_into(text_, *expected);
    std::string differences;
    google::protobuf::util::MessageDifferencer differencer;
    // The report has to be requested before Compare(). As the expected message goes first, a field
    // found only in the actual one is reported as added.
    differencer.ReportDifferencesToString(&differences);
    const bool equal = differencer.Compare(*expected, actual);
    *listener << differences;
    return equal;
  }

  void DescribeTo(std::ostream* out) const override { *out << "is {" << text_ << "}"; }

 private:
  std::string text_;
};

}  // namespace

void parse_proto_into(std::string_view text, Message& message) {
  if (!google::protobuf::TextFormat::ParseFromString(std::string(text), &message)) {
    ADD_FAILURE() << "not a " << message.GetTypeName() << ": " << text;
  }
}

testing::Matcher<const Message&> equals_proto(std::string text) {
  // The matcher takes ownership of the pointer.
  return testing::MakeMatcher(new EqualsProto(std::move(text)));
}

}  // namespace corvenna
