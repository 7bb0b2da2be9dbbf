#pragma once

#include <cstddef>

#include "corvenna/v1/episode.pb.h"
#include "sdk/src/transport/channel.h"

namespace corvenna {

inline constexpr std::size_t DOCUMENT_CHUNK_SIZE = 65536;

/// A document as the messages of one upload: its header, then its content. Each chunk is cut when
/// it is due, so the content is never held twice. Refers to both; they must outlive it.
class DocumentChunks final : public RequestStream {
 public:
  DocumentChunks(const v1::DocumentHeader& header, BytesView content)
      : unsent_header_(&header), unsent_content_(content) {}

  Task<StatusResult<const Message*>> next() override;

 private:
  const v1::DocumentHeader* unsent_header_;
  BytesView unsent_content_;
  v1::AddDocumentChunk chunk_;
};

}  // namespace corvenna
