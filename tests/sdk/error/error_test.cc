/*
 * Pins the exact wording and the sorting of SDK errors, so a changed text or kind shows up as a
 * failed comparison. A status prints its strings escaped and its details as a byte string, and an
 * SdkError puts a prefix before that text or words the cause itself.
 */
#include "sdk/src/error/error.h"

#include <gtest/gtest.h>

namespace corvenna {
namespace {

TEST(StatusTest, EscapesWhatTheNodeSent) {
  // The escape \x02 ends at the o, which is no hex digit, so the details are four bytes: two
  // unprintable ones and "ok".
  const Status status{StatusCode::FailedPrecondition, "a \"b\"\n", "\x12\x02ok", {{"k", "v"}}};
  EXPECT_EQ(to_string(status), R"(status: FailedPrecondition, message: "a \"b\"\n", )"
                               R"(details: b"\x12\x02ok", metadata: {"k": "v"})");
}

TEST(SdkErrorTest, SortsAndWordsEveryCause) {
  const auto failed = [](StatusCode code) { return TransportError{Status{code}}; };
  const auto shown = [](const std::string& prefix, const std::string& code) {
    return prefix + ": status: " + code + R"(, message: "", details: b"", metadata: {})";
  };
  // InvalidArgument appears twice: straight from a status it is InvalidRequest, but inside
  // RetriesExhausted it is Transport, so the wrapper counts for more than the code it carries.
  const struct {
    SdkError error;
    SdkError::Kind kind;
    std::string text;
  } cases[] = {
      {failed(StatusCode::PermissionDenied), SdkError::Denied, shown("denied", "PermissionDenied")},
      {failed(StatusCode::Unauthenticated), SdkError::Denied, shown("denied", "Unauthenticated")},
      {failed(StatusCode::InvalidArgument), SdkError::InvalidRequest,
       shown("invalid request", "InvalidArgument")},
      {failed(StatusCode::FailedPrecondition), SdkError::InvalidRequest,
       shown("invalid request", "FailedPrecondition")},
      {failed(StatusCode::NotFound), SdkError::Server, shown("server error", "NotFound")},
      {TransportError{TransportError::RetriesExhausted{4, {StatusCode::InvalidArgument}}},
       SdkError::Transport,
       shown("transport error: retries exhausted after 4 attempts", "InvalidArgument")},
      {TransportError{TransportError::Connect{"a b"}}, SdkError::Transport,
       "transport error: cannot connect to a b"},
      {TransportError{TransportError::NoTarget{}}, SdkError::Transport,
       "transport error: no known target address"},
      {IoError::from_errno(ENOSPC), SdkError::Local,
       "I/O error: No space left on device (os error 28)"},
  };
  for (const auto& [error, kind, text] : cases) {
    EXPECT_EQ(to_string(error), text);
    // The text is streamed along because a mismatch of kinds alone would not say which row failed.
    EXPECT_EQ(error.kind(), kind) << text;
  }
}

}  // namespace
}  // namespace corvenna
