/*
 * Measures `search` over stdio and HTTP against the same searches made by a BareClient, and prints
 * a row for each figure. A measuring function picks the client type and a SearchRound, which turns
 * one round into a number; compare_with_floor() runs that round on both clients and prints their
 * medians side by side. Rounds see just the Searcher interface, so both sides are timed by the
 * same code.
 */
#include <thread>

#include <fmt/format.h>

#include "bench/bare_client.h"
#include "bench/figures.h"
#include "bench/http_client.h"
#include "bench/rounds.h"
#include "bench/stdio_client.h"
#include "bench/table.h"

namespace corvenna::bench {
namespace {

using SearchRound = double (*)(Searcher&, const Scale&);

double round_trip(Searcher& searcher) {
  return seconds_for([&] { searcher.search(1); });
}

double median_round_trip(Searcher& searcher, const Scale& scale) {
  std::vector<double> times(scale.single_calls);
  // The calls go one after another, so no time includes waiting behind another call of this
  // client.
  for (double& time : times) time = round_trip(searcher);
  return median(std::move(times));
}

double round_trip_after_pause(Searcher& searcher, const Scale& scale) {
  // Without this call, the other side's turn would count towards the pause.
  searcher.search(1);
  std::this_thread::sleep_for(scale.pause);
  return round_trip(searcher);
}

double calls_per_second(Searcher& searcher, const Scale& scale) {
  // 1000 calls in 0.5 s make 2000 per second.
  return scale.parallel_calls / seconds_for([&] { searcher.search(scale.parallel_calls); });
}

template <class Client>
void compare_with_floor(const Rig& rig, SearchRound round, std::string figure, const Unit& unit,
                        Goal goal) {
  Client ours(rig.server());
  BareClient floor(rig.node_address());
  // The order of the two lambdas fixes that of the medians: ours at 0, the floor at 1.
  const auto medians = interleaved_medians(
      rig.scale.rounds,
      {[&] { return round(ours, rig.scale); }, [&] { return round(floor, rig.scale); }});
  print_row({std::move(figure), unit, medians[0], medians[1], goal});
}

}  // namespace

void measure_latency(const Rig& rig) {
  compare_with_floor<StdioClient>(rig, median_round_trip, "`search` over stdio, median round trip",
                                  MICROSECONDS, {Goal::Kind::RatioAtMost, 2});
}

void measure_idle_latency(const Rig& rig) {
  compare_with_floor<StdioClient>(
      rig, round_trip_after_pause,
      fmt::format("`search` over stdio, after {} ms of idleness", rig.scale.pause.count()),
      MICROSECONDS, {Goal::Kind::RatioAtMost, 2});
}

void measure_stdio_throughput(const Rig& rig) {
  // More is better for a rate, so the goal is a lower bound on the ratio, where the latencies have
  // an upper one.
  compare_with_floor<StdioClient>(rig, calls_per_second,
                                  fmt::format("calls at {} in flight, stdio", IN_FLIGHT),
                                  PER_SECOND, {Goal::Kind::RatioAtLeast, 0.7});
}

void measure_http_throughput(const Rig& rig) {
  compare_with_floor<HttpClient>(
      rig, calls_per_second,
      fmt::format("calls at {} in flight, HTTP, {} sessions", IN_FLIGHT, HTTP_SESSIONS), PER_SECOND,
      {Goal::Kind::RatioAtLeast, 0.5});
}

}  // namespace corvenna::bench
