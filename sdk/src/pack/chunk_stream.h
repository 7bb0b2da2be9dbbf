#pragma once

#include <optional>

#include "corvenna/v1/pack.pb.h"
#include "sdk/src/pack/staging.h"
#include "sdk/src/transport/channel.h"

namespace corvenna::pack {

inline constexpr std::size_t MAX_CHUNK_SIZE = 65536;

/// A staged artefact as the messages of one upload: the header, then the bytes in order with the
/// last chunk marked. An empty artefact gets one empty chunk.
class ChunkStream final : public RequestStream {
 public:
  /// `artefact` must outlive the stream. `chunk_size` is brought into 1 to MAX_CHUNK_SIZE.
  ChunkStream(const StagedArtefact& artefact, v1::PackStreamHeader header, std::size_t chunk_size);

  Task<StatusResult<const Message*>> next() override;

  /// Why next() failed, if it did.
  const std::optional<IoError>& read_error() const { return read_error_; }

 private:
  IoResult<void> read_block();

  const StagedArtefact& artefact_;
  std::optional<v1::PackStreamHeader> unsent_header_;
  std::size_t chunk_size_;
  std::uint64_t offset_ = 0;
  Bytes block_;
  BytesView unsent_;  ///< The part of `block_` from `offset_` on.
  v1::PackChunk chunk_;
  std::optional<IoError> read_error_;
};

}  // namespace corvenna::pack
