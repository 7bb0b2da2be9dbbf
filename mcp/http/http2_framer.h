#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "mcp/http/request_head.h"
#include "mcp/http/response.h"

struct nghttp2_session;

namespace corvenna::mcp {

using StreamId = std::int32_t;

/// The server's side of HTTP/2's frames, header compression and flow control, which nghttp2 does.
class Http2Framer {
 public:
  struct BodyRead {
    std::size_t count = 0;  ///< None before the end pauses the body until resume_body().
    bool is_end = false;
  };

  /// Told what happens from within receive() and send(). It may throw std::bad_alloc.
  class Observer {
   public:
    virtual void on_head(StreamId id, const RequestHead& head) = 0;
    virtual void on_body(StreamId id, BytesView bytes) = 0;
    virtual void on_request_end(StreamId id) = 0;
    virtual void on_close(StreamId id) = 0;
    virtual BodyRead read_body(StreamId id, std::span<char> buffer) noexcept = 0;

   protected:
    ~Observer() = default;
  };

  explicit Http2Framer(Observer& observer);
  Http2Framer(const Http2Framer&) = delete;

  /// Both are false if the connection is broken. send() appends frames until `out` has `enough`.
  bool receive(BytesView bytes);
  bool send(Bytes& out, std::size_t enough);

  /// False once either side has ended the connection and every stream is done.
  bool is_active() const;

  void submit_continue(StreamId id);

  /// The body follows through Observer::read_body().
  void submit_head(StreamId id, const Response& head);
  void resume_body(StreamId id);

  /// Resets the stream in a way that lets the client try again.
  void refuse(StreamId id);

 private:
  struct Callbacks;

  /// The first and the last of a run of streams.
  using Gap = std::pair<StreamId, StreamId>;

  /// Notes a head on stream `id`. False if the client had passed over that stream, which can then
  /// never be opened: the library would ignore the head, as it may on a stream that has been
  /// closed.
  bool note_head(StreamId id);

  Observer& observer_;

  // The library forgets closed streams, and cannot tell them from those that were passed over.
  StreamId newest_stream_ = -1;
  std::vector<Gap> skipped_;  ///< In order.

  // The head that is coming in. No other frame can come between its parts.
  RequestHead head_;
  std::size_t head_size_ = 0;

  std::unique_ptr<nghttp2_session, void (*)(nghttp2_session*)> session_;
};

}  // namespace corvenna::mcp
