#pragma once

#include <expected>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace corvenna {

/// A formatted text as the error of a std::expected.
template <class... Args>
std::unexpected<std::string> failure(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace corvenna

// Early returns for std::expected. The error is converted to the enclosing function's error type.

/// Returns the error of `expression`, if it has one.
#define RETURN_IF_ERROR(...) CORVENNA_CHECK(return, __VA_ARGS__)
#define CO_RETURN_IF_ERROR(...) CORVENNA_CHECK(co_return, __VA_ARGS__)

/// Moves the value of `expression` into `target` (a declaration or an lvalue), or returns its
/// error. Expands to several statements, so it needs braces under an `if`.
#define ASSIGN_OR_RETURN(target, ...) \
  CORVENNA_ASSIGN(return, CORVENNA_CONCAT(result_, __COUNTER__), target, __VA_ARGS__)
#define ASSIGN_OR_CO_RETURN(target, ...) \
  CORVENNA_ASSIGN(co_return, CORVENNA_CONCAT(result_, __COUNTER__), target, __VA_ARGS__)

#define CORVENNA_CHECK(leave, ...)                        \
  do {                                                    \
    if (auto checked_ = (__VA_ARGS__); !checked_) {       \
      leave std::unexpected(std::move(checked_).error()); \
    }                                                     \
  } while (false)

#define CORVENNA_ASSIGN(leave, result, target, ...)              \
  auto result = (__VA_ARGS__);                                   \
  if (!result) leave std::unexpected(std::move(result).error()); \
  target = *std::move(result)

#define CORVENNA_CONCAT(a, b) CORVENNA_CONCAT_EXPANDED(a, b)
#define CORVENNA_CONCAT_EXPANDED(a, b) a##b
