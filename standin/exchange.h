#pragma once

#include <optional>

#include <google/protobuf/message.h>

#include "base/bytes.h"

namespace corvenna::standin {

/// One call as the node sees it. Each has a thread of its own, which reading and writing block.
class Exchange {
 public:
  virtual ~Exchange() = default;

  /// The header ucan-invocation-bin.
  virtual std::optional<BytesView> invocation() const = 0;

  /// The next request message, encoded. Nothing after the last, or when the caller has gone.
  virtual std::optional<Bytes> read() = 0;

  /// False when the caller has gone.
  virtual bool write(const google::protobuf::Message& message) = 0;

  virtual bool is_cancelled() const = 0;
};

}  // namespace corvenna::standin
