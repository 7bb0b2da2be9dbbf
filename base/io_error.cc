/*
 * Sorts errno numbers into a few kinds that callers can branch on, and keeps the number itself in
 * the message.
 */
#include "base/io_error.h"

#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace corvenna {
namespace {

IoError::Kind kind_of(int number) {
  switch (number) {
    case ENOENT:
      return IoError::Kind::NotFound;
    case EACCES:
    case EPERM:
      return IoError::Kind::PermissionDenied;
    case EEXIST:
      return IoError::Kind::AlreadyExists;
    case EINVAL:
      return IoError::Kind::InvalidInput;
    // The number is still in the message, so no detail is lost.
    default:
      return IoError::Kind::Other;
  }
}

}  // namespace

IoError IoError::from_errno(int number) {
  return {kind_of(number),
          fmt::format("{} (os error {})", std::generic_category().message(number), number)};
}

// Leaves this error as it is. Contexts nest, the last one added standing first.
IoError IoError::with_context(std::string context) const {
  return {kind, std::move(context) + ": " + message};
}

}  // namespace corvenna
