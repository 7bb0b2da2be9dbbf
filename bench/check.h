#pragma once

#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/io_error.h"

// No figure survives a failure, so every one is thrown and ends the run.

namespace corvenna::bench {

template <class T>
T must(IoResult<T> result) {
  if (!result) throw std::runtime_error(result.error().message);
  if constexpr (!std::is_void_v<T>) return *std::move(result);
}

/// The result of the system call `name`, unless it failed.
inline int checked(int result, const char* name) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), name);
  return result;
}

inline void require_text(std::string_view answer, std::string_view text) {
  if (answer.contains(text)) return;
  throw std::runtime_error(fmt::format("expected {} in the answer {:.500}", text, answer));
}

}  // namespace corvenna::bench
