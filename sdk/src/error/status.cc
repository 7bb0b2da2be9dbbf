/*
 * Renders a failed call's status as one line of text for messages, with the strings, byte details
 * and metadata quoted by the base helpers.
 */
#include "sdk/src/error/status.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "base/text.h"

namespace corvenna {
namespace {

std::string_view name_of(StatusCode code) {
  // The order must match StatusCode, whose value is the index: Unavailable is 14 and so is its
  // name here.
  static constexpr std::array NAMES = {
      "Ok",       "Cancelled",      "Unknown",          "InvalidArgument",   "DeadlineExceeded",
      "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
      "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
      "DataLoss", "Unauthenticated"};
  // A negative value becomes a huge index, so the one comparison below sends everything outside
  // the table to "Unknown".
  const auto index = static_cast<std::size_t>(code);
  return index < NAMES.size() ? NAMES[index] : "Unknown";
}

}  // namespace

std::string to_string(const Status& status) {
  std::vector<std::string> entries;
  entries.reserve(status.metadata.size());
  for (const auto& [key, value] : status.metadata) {
    entries.push_back(quote_string(key) + ": " + quote_string(value));
  }
  return fmt::format("status: {}, message: {}, details: {}, metadata: {{{}}}", name_of(status.code),
                     quote_string(status.message), quote_bytes(status.details),
                     fmt::join(entries, ", "));
}

}  // namespace corvenna
