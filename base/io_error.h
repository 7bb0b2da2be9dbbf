#pragma once

#include <cerrno>
#include <expected>
#include <string>

namespace corvenna {

/// A failure of the file system or of another system call.
struct IoError {
  enum class Kind {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    InvalidInput,
    InvalidData,
    WriteZero,
    Other,
  };

  /// The system's error `number`, worded "{description} (os error {number})".
  static IoError from_errno(int number);

  /// An error of the same kind, worded "{context}: {message}".
  IoError with_context(std::string context) const;

  Kind kind = Kind::Other;
  std::string message;
};

template <class T>
using IoResult = std::expected<T, IoError>;

/// The failure of the system call just made, ready to be returned.
inline std::unexpected<IoError> last_os_error() {
  return std::unexpected(IoError::from_errno(errno));
}

}  // namespace corvenna
