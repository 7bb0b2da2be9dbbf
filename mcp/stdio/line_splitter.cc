/*
 * Returns a line as a view into the caller's input when it lies there whole, and otherwise gathers
 * its parts in `kept_`, which the call after the one that handed it out releases.
 */
#include "mcp/stdio/line_splitter.h"

#include <new>
#include <utility>

namespace corvenna::mcp {

std::optional<LineSplitter::Line> LineSplitter::next(std::string_view& input) {
  if (std::exchange(handed_out_, false)) release();

  const std::size_t end = input.find('\n');
  if (end == std::string_view::npos) {
    keep(std::exchange(input, {}));
    return std::nullopt;
  }
  const std::string_view last_part = input.substr(0, end);
  input.remove_prefix(end + 1);
  if (kept_.empty() && !too_large_ && last_part.size() <= max_length_) return Line{last_part};

  keep(last_part);
  handed_out_ = true;
  return Line{kept_, std::exchange(too_large_, false)};
}

void LineSplitter::keep(std::string_view part) {
  // `kept_` never outgrows the limit, so the subtraction cannot wrap: with a limit of 10 and 7
  // kept, a part of 4 is too large.
  too_large_ = too_large_ || part.size() > max_length_ - kept_.size();
  try {
    if (!too_large_) kept_ += part;
  } catch (const std::bad_alloc&) {
    too_large_ = true;
  }
  if (too_large_) release();
}

void LineSplitter::release() { std::string().swap(kept_); }

}  // namespace corvenna::mcp
