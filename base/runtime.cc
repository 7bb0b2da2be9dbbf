#include "base/runtime.h"

#include <algorithm>

namespace corvenna {

Runtime::Runtime() : keep_running_(context_.get_executor()) {
  // Two at least, so that one long computation never holds up every other task.
  const unsigned count = std::max(2U, std::thread::hardware_concurrency());
  try {
    while (workers_.size() < count) workers_.emplace_back([this] { context_.run(); });
  } catch (...) {
    context_.stop();
    throw;
  }
}

Runtime::~Runtime() { context_.stop(); }

}  // namespace corvenna
