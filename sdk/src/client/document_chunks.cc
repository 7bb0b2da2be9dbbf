/*
 * Yields the header first, then slices of the content, and nullptr at the end. Empty content gives
 * the header alone.
 */
#include "sdk/src/client/document_chunks.h"

#include <utility>

namespace corvenna {

Task<StatusResult<const Message*>> DocumentChunks::next() {
  if (unsent_header_ != nullptr) {
    *chunk_.mutable_header() = *std::exchange(unsent_header_, nullptr);
    co_return &chunk_;
  }
  if (unsent_content_.empty()) co_return nullptr;
  // The last slice may be short: 150000 bytes go out as 65536, 65536 and 18928. The same chunk_ is
  // refilled each time, so a returned pointer shows new data after the next call.
  chunk_.mutable_data()->assign(unsent_content_.substr(0, DOCUMENT_CHUNK_SIZE));
  unsent_content_.remove_prefix(chunk_.data().size());
  co_return &chunk_;
}

}  // namespace corvenna
