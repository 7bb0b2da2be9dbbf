/*
 * Times work on the steady clock and reduces repeated measurements to medians, returned in the
 * order in which the measurements were given.
 */
#include "bench/rounds.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace corvenna::bench {

double seconds_for(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  // The two indexes meet for an odd count and are the middle pair for an even one: 5 values give 2
  // and 2, 4 values give 1 and 2.
  return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

std::vector<double> interleaved_medians(int rounds, const std::vector<Measurement>& measurements) {
  for (const Measurement& warm_up : measurements) warm_up();

  std::vector<std::vector<double>> samples(measurements.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < measurements.size(); ++i) samples[i].push_back(measurements[i]());
  }
  std::vector<double> medians;
  std::ranges::transform(samples, std::back_inserter(medians), median);
  return medians;
}

}  // namespace corvenna::bench
