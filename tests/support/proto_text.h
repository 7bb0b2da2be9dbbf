#pragma once

#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <google/protobuf/message.h>

namespace corvenna {

/// Replaces `message` by what `text` says in protobuf's text format. A bad text fails the test.
void parse_proto_into(std::string_view text, google::protobuf::Message& message);

/// `parse_proto<v1::GoalInfo>(R"(goal_id: "ship" title: "Ship it")")`
template <class T>
T parse_proto(std::string_view text) {
  T message;
  parse_proto_into(text, message);
  return message;
}

/// Matches a message of any type that has exactly the fields in `text`.
testing::Matcher<const google::protobuf::Message&> equals_proto(std::string text);

}  // namespace corvenna
