/*
 * Runs the benchmark from the command line: it checks the words, sets up one Rig and measures the
 * chosen figures in the order of FIGURES, however they were given. With NODE_OPTION the same
 * program serves as the node instead. Exceptions from a figure end the run in main() with a
 * message.
 */
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <set>

#include <fmt/format.h>

#include "bench/figures.h"
#include "bench/node.h"
#include "bench/table.h"

namespace corvenna::bench {
namespace {

constexpr int EXIT_USAGE = 2;

/// An alarm ends a run that hangs, so that no wait in a timed path needs a time-out of its own.
constexpr unsigned MAX_SECONDS_PER_FIGURE = 600;

struct Figure {
  std::string_view name;
  void (*measure)(const Rig&);
};

constexpr auto FIGURES = std::to_array<Figure>({
    {"latency", measure_latency},
    {"idle", measure_idle_latency},
    {"stdio", measure_stdio_throughput},
    {"http", measure_http_throughput},
    {"startup", measure_start_up},
    {"memory", measure_memory},
    {"delegations", measure_delegations},
    {"pack", measure_pack},
    {"documents", measure_documents},
});

bool is_figure(std::string_view name) {
  return std::ranges::count(FIGURES, name, &Figure::name) > 0;
}

int print_usage() {
  fmt::print(stderr, "usage: corvenna-bench [--quick] [FIGURE...]\nfigures:");
  for (const Figure& figure : FIGURES) fmt::print(stderr, " {}", figure.name);
  fmt::print(stderr, "\n");
  return EXIT_USAGE;
}

int run_command_line(std::set<std::string_view> words) {
  if (words.contains(NODE_OPTION)) {
    run_node();
    return EXIT_SUCCESS;
  }
  // Once the option is erased only figure names may remain, so an unknown option also leads to the
  // usage text.
  const bool quick = words.erase("--quick") > 0;
  if (!std::ranges::all_of(words, is_figure)) return print_usage();

  const Rig rig(quick ? Scale::quick() : Scale());
  print_table_head();
  // Each alarm() replaces the one before, so every figure gets the full 600 seconds.
  for (const Figure& figure : FIGURES) {
    ::alarm(MAX_SECONDS_PER_FIGURE);
    if (words.empty() || words.contains(figure.name)) figure.measure(rig);
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace corvenna::bench

int main(int argc, char** argv) try {
  // Writing to a process that has gone then fails with EPIPE, which can be reported, instead of
  // killing the benchmark.
  std::signal(SIGPIPE, SIG_IGN);
  return corvenna::bench::run_command_line({argv + 1, argv + argc});
} catch (const std::exception& error) {
  fmt::print(stderr, "corvenna-bench: {}\n", error.what());
  return EXIT_FAILURE;
}
