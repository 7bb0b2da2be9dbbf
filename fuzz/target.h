#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <source_location>

#include <fmt/format.h>

#include "base/bytes.h"

namespace corvenna {

/// Each target defines this.
void fuzz(BytesView input);

/// States a property that must hold for every input.
inline void require(bool holds, std::source_location where = std::source_location::current()) {
  if (holds) return;
  fmt::print(stderr, "{}:{}: the property does not hold\n", where.file_name(), where.line());
  std::abort();
}

/// Takes the first byte off `input`, for the fuzzer to choose with.
inline std::size_t take_choice(BytesView& input) {
  if (input.empty()) return 0;
  const auto choice = static_cast<unsigned char>(input.front());
  input.remove_prefix(1);
  return choice;
}

}  // namespace corvenna

// NOLINTNEXTLINE(misc-definitions-in-headers): a target is a single source file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvenna::fuzz({reinterpret_cast<const char*>(data), size});
  return 0;
}
