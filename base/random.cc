/*
 * Fills a buffer with getrandom(), going on after short reads and interrupted calls until no byte
 * is left.
 */
#include "base/random.h"

#include <sys/random.h>

namespace corvenna {

IoResult<void> fill_random(std::span<std::uint8_t> buffer) {
  while (!buffer.empty()) {
    const ssize_t count = ::getrandom(buffer.data(), buffer.size(), 0);
    if (count >= 0) {
      buffer = buffer.subspan(count);
    } else if (errno != EINTR) {
      return last_os_error();
    }
  }
  return {};
}

}  // namespace corvenna
