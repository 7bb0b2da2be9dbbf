/*
 * Provides a matcher for error messages that consist of a given context followed by the operating
 * system's reason and its error number.
 */
#include "tests/support/system_reason.h"

#include <regex>

namespace corvenna {
namespace {

class WithSystemReason : public testing::MatcherInterface<const std::string&> {
 public:
  explicit WithSystemReason(std::string context) : context_(std::move(context)) {}

  bool MatchAndExplain(const std::string& message,
                       testing::MatchResultListener* listener) const override {
    if (!message.starts_with(context_)) {
      *listener << "which does not start with our part";
      return false;
    }
    // With the context "open: ", the message "open: Not a directory (os error 20)" leaves "Not a
    // directory (os error 20)", which matches. The whole rest must fit, so trailing text fails, as
    // does error 0.
    static const std::regex REASON(R"(\S.* \(os error [1-9][0-9]*\))");
    const bool matches = std::regex_match(message.substr(context_.size()), REASON);
    if (!matches) *listener << "whose reason is not the system's";
    return matches;
  }

  void DescribeTo(std::ostream* out) const override {
    *out << "is " << testing::PrintToString(context_)
         << " and then a reason, such as \"Not a directory (os error 20)\"";
  }

 private:
  std::string context_;
};

}  // namespace

testing::Matcher<const std::string&> with_system_reason(std::string context) {
  // The matcher takes ownership of the new object.
  return testing::MakeMatcher(new WithSystemReason(std::move(context)));
}

}  // namespace corvenna
