#pragma once

#include <string>

#include <gmock/gmock.h>

namespace corvenna {

/// Matches a message that is `context` and then the system's reason for a failure, as
/// IoError::from_errno words it: "{description} (os error {number})". Which failure the kernel
/// reports may be up to the file system, so that a test can be sure only of our part, and that a
/// reason follows it.
testing::Matcher<const std::string&> with_system_reason(std::string context);

}  // namespace corvenna
