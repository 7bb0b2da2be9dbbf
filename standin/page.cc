/*
 * Cuts lists into pages, with the decimal position of the next entry as the page token.
 */
#include "standin/page.h"

#include <algorithm>
#include <charconv>

#include "standin/refusal.h"

namespace corvenna::standin {

std::size_t limited(std::size_t available, std::uint32_t limit) {
  constexpr std::uint32_t DEFAULT_LIMIT = 50;
  return std::min<std::size_t>(available, limit == 0 ? DEFAULT_LIMIT : limit);
}

StatusResult<Page> page_of(std::size_t list_size, BytesView token, std::uint32_t limit) {
  std::size_t begin = 0;
  if (!token.empty()) {
    const auto [rest, error] = std::from_chars(token.begin(), token.end(), begin);
    // The whole token must be a number. A position equal to the list's size is allowed and gives
    // an empty last page.
    if (error != std::errc() || rest != token.end() || begin > list_size) {
      return refusal(StatusCode::InvalidArgument, "the page token is not one of this list");
    }
  }
  // The subtraction cannot wrap, as begin is at most list_size. With 120 entries and limit 0, the
  // pages are 0 to 50, 50 to 100 and 100 to 120, with tokens "50", "100" and an empty one.
  const std::size_t end = begin + limited(list_size - begin, limit);
  return Page{begin, end, end < list_size ? std::to_string(end) : ""};
}

}  // namespace corvenna::standin
