/*
 * Measures the start-up time, memory and CPU per call of servers started from the rig's command.
 * The figures are taken from the child process itself, reduced to medians where they are repeated,
 * and printed against a baseline or a fixed limit.
 */
#include <optional>

#include "bench/check.h"
#include "bench/figures.h"
#include "bench/http_client.h"
#include "bench/rounds.h"
#include "bench/stdio_client.h"
#include "bench/table.h"

namespace corvenna::bench {
namespace {

double seconds_to_first_line(const Command& command, std::string_view expected) {
  std::optional<Process> process;  // Ending it is not timed.
  return seconds_for([&] {
    process.emplace(command).write(INITIALIZE);
    require_text(process->read_line(), expected);
  });
}

template <class Client>
void measure_peak_memory(const Rig& rig, std::string_view transport) {
  // The client starts a new server, because the kernel's peak covers a process's whole life and
  // would include earlier work.
  Client client(rig.server());
  client.search(rig.scale.parallel_calls * 3);
  print_row(
      {.figure = fmt::format("peak resident memory at {} in flight, {}", IN_FLIGHT, transport),
       .unit = MEBIBYTES,
       .ours = client.server().peak_resident_bytes(),
       .goal = {Goal::Kind::AtMost, 32 * MIB}});
}

// search() waits for the last answer, so the difference covers whole calls. The node is another
// process, and its CPU time does not count.
double cpu_per_call(StdioClient& client, int calls) {
  const double before = client.server().cpu_seconds();
  client.search(calls);
  return (client.server().cpu_seconds() - before) / calls;
}

}  // namespace

void measure_start_up(const Rig& rig) {
  // `cat` echoes the request, so the method name is looked for in its first line. Its time is that
  // of a spawn and a trip through the pipes.
  const auto medians = interleaved_medians(
      rig.scale.spawns, {[&] { return seconds_to_first_line(rig.server(), INITIALIZE_SUCCESS); },
                         [] { return seconds_to_first_line({"/bin/cat"}, "initialize"); }});
  print_row({"spawn to the `initialize` answer, against `cat`", MILLISECONDS, medians[0],
             medians[1], Goal{Goal::Kind::RatioAtMost, 4}});
}

void measure_memory(const Rig& rig) {
  // The temporary client lives until the end of the full expression, so its server is still
  // running when its memory is read. Each round starts another.
  const auto idle = [&] { return StdioClient(rig.server()).server().resident_bytes(); };
  print_row({.figure = "resident memory, idle after the handshake",
             .unit = MEBIBYTES,
             .ours = interleaved_medians(rig.scale.rounds, {idle})[0],
             .goal = {Goal::Kind::AtMost, 12 * MIB}});
  measure_peak_memory<StdioClient>(rig, "stdio");
  measure_peak_memory<HttpClient>(rig, "HTTP");
}

void measure_delegations(const Rig& rig) {
  // Created first, so that the delegations are on disk when the server starts. Both servers then
  // stay up through all the rounds.
  rig.create_profile("delegated", rig.scale.delegations);
  StdioClient with(rig.server("delegated"));
  StdioClient without(rig.server());
  const int calls = rig.scale.parallel_calls;
  const auto medians = interleaved_medians(
      rig.scale.rounds,
      {[&] { return cpu_per_call(with, calls); }, [&] { return cpu_per_call(without, calls); }});
  print_row({fmt::format("CPU per call with {} delegations of other subjects, against none",
                         rig.scale.delegations),
             MICROSECONDS, medians[0], medians[1], Goal{Goal::Kind::RatioAtMost, 1.25}});
}

}  // namespace corvenna::bench
