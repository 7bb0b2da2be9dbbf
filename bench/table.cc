/*
 * Formats measurements as lines of a Markdown table. Values are scaled to their unit only for
 * printing, while goals are judged on the unscaled ones.
 */
#include "bench/table.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

namespace corvenna::bench {
namespace {

std::string quantity(double value, const Unit& unit) {
  return fmt::format("{:.{}f} {}", value * unit.scale, unit.decimals, unit.name);
}

std::string comparison_cells(const Row& row) {
  if (!row.baseline) return "– | –";
  return fmt::format("{} | {:.2f}", quantity(*row.baseline, row.unit), row.ours / *row.baseline);
}

std::string goal_cells(const Row& row) {
  const auto cells = [](const std::string& goal, bool met) {
    return goal + (met ? " | yes" : " | **no**");
  };
  const double bound = row.goal.bound;
  switch (row.goal.kind) {
    case Goal::Kind::None:
      return "– | –";
    case Goal::Kind::RatioAtMost:
      // value() throws if a goal on the ratio comes without a baseline. With a bound of 4, a
      // baseline of 2 ms allows up to 8 ms.
      return cells(fmt::format("≤ {} ×", bound), row.ours <= bound * row.baseline.value());
    case Goal::Kind::RatioAtLeast:
      return cells(fmt::format("≥ {} ×", bound), row.ours >= bound * row.baseline.value());
    case Goal::Kind::AtMost:
      // This bound is unscaled like the figure, so 32 MiB is given in bytes and printed as `≤ 32.0
      // MiB`.
      return cells("≤ " + quantity(bound, row.unit), row.ours <= bound);
  }
  std::unreachable();
}

}  // namespace

void print_table_head() {
  fmt::print("| figure | ours | floor or baseline | ratio | goal | met |\n");
  fmt::print("|---|--:|--:|--:|---|---|\n");
}

void print_row(const Row& row) {
  fmt::print("| {} | {} | {} | {} |\n", row.figure, quantity(row.ours, row.unit),
             comparison_cells(row), goal_cells(row));
  // Otherwise a row could stay in the buffer during the next measurement when the output is a file
  // or a pipe.
  std::fflush(stdout);
}

}  // namespace corvenna::bench
