#include "src/diagnostic.h"

#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace corvenna {

void diagnostic(std::string_view message) {
  const std::string line = fmt::format("corvenna-mcp: {}\n", message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace corvenna
