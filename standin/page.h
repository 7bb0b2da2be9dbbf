#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "sdk/src/error/status.h"

namespace corvenna::standin {

/// How many of `available` entries to give to a request for `limit`, where 0 means the default.
std::size_t limited(std::size_t available, std::uint32_t limit);

/// A stretch of a list that only grows at its end.
struct Page {
  std::size_t begin;
  std::size_t end;
  Bytes next_token;  ///< Empty on the last page.
};

/// The page that `token` names; the first for an empty one.
StatusResult<Page> page_of(std::size_t list_size, BytesView token, std::uint32_t limit);

}  // namespace corvenna::standin
