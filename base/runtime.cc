#include "base/runtime.h"

#include <algorithm>

namespace corvenna {

Runtime::Runtime() : keep_running_(context_.get_executor()) {
  // Two at least, so that one long computation never holds up every other task. More than four
  // gain no throughput, and cost latency: they take turns, each on a cold processor.
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2U, 4U);
  try {
    while (workers_.size() < count) workers_.emplace_back([this] { context_.run(); });
  } catch (...) {
    context_.stop();
    throw;
  }
}

Runtime::~Runtime() { context_.stop(); }

}  // namespace corvenna
