/*
 * Feeds a staged file to an upload one message at a time, refilling a block from the blocking pool
 * when it runs out. All messages share one object, so each next() overwrites what the previous
 * call returned.
 */
#include "sdk/src/pack/chunk_stream.h"

#include <algorithm>
#include <utility>

#include "base/blocking.h"

namespace corvenna::pack {

ChunkStream::ChunkStream(const StagedArtefact& artefact, v1::PackStreamHeader header,
                         std::size_t chunk_size)
    : artefact_(artefact),
      unsent_header_(std::move(header)),
      chunk_size_(std::clamp<std::size_t>(chunk_size, 1, MAX_CHUNK_SIZE)) {}

Task<StatusResult<const Message*>> ChunkStream::next() {
  if (unsent_header_) {
    chunk_.set_operation_id(unsent_header_->operation_id());
    *chunk_.mutable_header() = *std::exchange(unsent_header_, std::nullopt);
    co_return &chunk_;
  }
  // The flag is still set from the previous message, which ends the stream.
  if (chunk_.last()) co_return nullptr;

  if (unsent_.empty()) {
    if (auto read = co_await run_blocking([this] { return read_block(); }); !read) {
      read_error_ = std::move(read).error();
      co_return std::unexpected(Status{StatusCode::Cancelled, read_error_->message});
    }
  }

  const BytesView data = unsent_.substr(0, chunk_size_);
  unsent_.remove_prefix(data.size());
  chunk_.clear_header();
  // The chunk carries the offset of its first byte, while `offset_` moves past its end for the
  // test of the last chunk.
  chunk_.set_offset(std::exchange(offset_, offset_ + data.size()));
  chunk_.mutable_data()->assign(data);
  chunk_.set_last(offset_ == artefact_.length);
  co_return &chunk_;
}

IoResult<void> ChunkStream::read_block() {
  // With chunks of 1000 bytes a block is 1048000 bytes, so only the file's final chunk can be
  // short.
  const std::size_t whole_chunks = BLOCK_SIZE - BLOCK_SIZE % chunk_size_;
  block_.resize(std::min<std::uint64_t>(whole_chunks, artefact_.length - offset_));
  unsent_ = block_;
  return artefact_.copy.file().read_exact_at(block_, offset_);
}

}  // namespace corvenna::pack
