#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace corvenna::mcp {

inline constexpr std::string_view LATEST_VERSION = "2025-11-25";

/// The only revision of MCP that has batches.
inline constexpr std::string_view BATCHING_VERSION = "2025-03-26";

/// The revision that `text` names, if it is one that is served. The result never dangles.
inline std::optional<std::string_view> known_version(std::string_view text) {
  static constexpr std::array<std::string_view, 4> VERSIONS{"2024-11-05", BATCHING_VERSION,
                                                            "2025-06-18", LATEST_VERSION};
  const auto* found = std::ranges::find(VERSIONS, text);
  if (found == VERSIONS.end()) return std::nullopt;
  return *found;
}

}  // namespace corvenna::mcp
