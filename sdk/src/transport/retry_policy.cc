/*
 * Computes the random, capped wait between attempts.
 */
#include "sdk/src/transport/retry_policy.h"

#include <algorithm>
#include <bit>

#include "base/random.h"

namespace corvenna {

std::chrono::milliseconds RetryPolicy::backoff(std::uint64_t attempt) const {
  constexpr std::uint64_t MAX_DOUBLINGS = 16;
  const std::int64_t factor = 1 << (std::clamp<std::uint64_t>(attempt, 1, MAX_DOUBLINGS + 1) - 1);
  // Dividing max_delay avoids an overflow in the product. By default attempt 3 gives 50 ms * 4 =
  // 200 ms, and attempt 7 the full 2 s, as 50 > 2000 / 64.
  const auto cap = base_delay > max_delay / factor ? max_delay : base_delay * factor;
  const auto bound = std::chrono::floor<std::chrono::milliseconds>(cap).count();
  if (bound <= 0) return {};

  const auto random = random_bytes<sizeof(std::uint64_t)>();
  if (!random) return {};
  return std::chrono::milliseconds(std::bit_cast<std::uint64_t>(*random) % (bound + 1));
}

}  // namespace corvenna
