#pragma once

#include <functional>
#include <vector>

namespace corvenna::bench {

/// Runs one round and gives its figure.
using Measurement = std::function<double()>;

double seconds_for(const std::function<void()>& work);

/// `values` must not be empty.
double median(std::vector<double> values);

/// The median of each of `measurements` over `rounds` rounds, after one that does not count. They
/// take turns within each round, so that a change in the machine's load meets them all.
std::vector<double> interleaved_medians(int rounds, const std::vector<Measurement>& measurements);

}  // namespace corvenna::bench
