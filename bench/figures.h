#pragma once

#include "bench/rig.h"

// Each of these starts the servers it needs, measures one figure and prints its rows.

namespace corvenna::bench {

// call_figures.cc
void measure_latency(const Rig& rig);
void measure_idle_latency(const Rig& rig);
void measure_stdio_throughput(const Rig& rig);
void measure_http_throughput(const Rig& rig);

// process_figures.cc
void measure_start_up(const Rig& rig);
void measure_memory(const Rig& rig);
void measure_delegations(const Rig& rig);

// upload_figures.cc
void measure_pack(const Rig& rig);
void measure_documents(const Rig& rig);

}  // namespace corvenna::bench
