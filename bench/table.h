#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvenna::bench {

struct Unit {
  std::string_view name;
  double scale;  ///< From seconds and bytes to this unit.
  int decimals;
};

inline constexpr Unit MICROSECONDS{"µs", 1e6, 0};
inline constexpr Unit MILLISECONDS{"ms", 1e3, 2};
inline constexpr Unit MILLISECONDS_PER_MIB{"ms/MiB", 1e3 * (1 << 20), 2};
inline constexpr Unit PER_SECOND{"/s", 1, 0};
inline constexpr Unit MEBIBYTES{"MiB", 1.0 / (1 << 20), 1};

struct Goal {
  enum class Kind { None, RatioAtMost, RatioAtLeast, AtMost };

  Kind kind = Kind::None;
  double bound = 0;
};

struct Row {
  std::string figure;
  Unit unit;
  double ours;
  std::optional<double> baseline;  ///< Needed for a goal on the ratio.
  Goal goal;
};

// The Markdown table, written to standard output as it grows.
void print_table_head();
void print_row(const Row& row);

}  // namespace corvenna::bench
