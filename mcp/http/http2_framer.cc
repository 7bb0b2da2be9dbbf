/*
 * Runs the server end of an nghttp2 session without doing I/O. receive() feeds it bytes, and its
 * callbacks turn the frames into calls on the observer; send() drains the frames that are ready,
 * and reads response bodies from the observer as it goes. The submit functions only queue frames,
 * which leave with a later send(). A head is gathered in `head_` from on_begin_head() through
 * on_field() to on_frame(), which hands it over.
 */
#include "mcp/http/http2_framer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include <nghttp2/nghttp2.h>

namespace corvenna::mcp {
namespace {

/// Enough for thousands of stalled calls and a ping on one connection.
constexpr std::uint32_t MAX_STREAMS = 4096;
constexpr std::int32_t RECEIVE_WINDOW = 1 << 20;

/// What HTTP/2 counts for a field besides its name and value.
constexpr std::size_t FIELD_OVERHEAD = 32;

/// Clients seldom pass over a stream. Past this many gaps, the oldest half is forgotten.
constexpr std::size_t MAX_SKIPPED = 1024;

BytesView view(const std::uint8_t* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// The library does not write through these pointers, though their type would let it. With no flags
// set it copies both strings on submission, so they need to last only until then.
nghttp2_nv to_field(std::string_view name, std::string_view value) {
  return {.name = const_cast<std::uint8_t*>(unsigned_data(name)),
          .value = const_cast<std::uint8_t*>(unsigned_data(value)),
          .namelen = name.size(),
          .valuelen = value.size()};
}

/// Of the calls checked here, only a lack of memory is fatal.
void check(int result) {
  if (nghttp2_is_fatal(result) != 0) throw std::bad_alloc();
}

template <class T>
std::unique_ptr<T, void (*)(T*)> make_owned(int (*create)(T**), void (*destroy)(T*)) {
  T* object = nullptr;
  check(create(&object));
  return {object, destroy};
}

/// Runs `action` on the framer `self`. No exception may pass through the library.
template <class Action>
int guarded(void* self, Action action) noexcept {
  // The failure code makes the library's receive or send call fail, so that Http2Framer::receive()
  // or send() returns false. Any exception but std::bad_alloc ends the program, since this
  // function is noexcept.
  try {
    action(*static_cast<Http2Framer*>(self));
    return 0;
  } catch (const std::bad_alloc&) {
    return NGHTTP2_ERR_CALLBACK_FAILURE;
  }
}

}  // namespace

struct Http2Framer::Callbacks {
  static int on_field(nghttp2_session*, const nghttp2_frame*, const std::uint8_t* name_bytes,
                      std::size_t name_size, const std::uint8_t* value_bytes,
                      std::size_t value_size, std::uint8_t /*flags*/, void* self) {
    return guarded(self, [name = view(name_bytes, name_size),
                          value = view(value_bytes, value_size)](Http2Framer& framer) {
      // "content-type: text/plain" counts as 12 + 10 + 32 = 54. The count goes on past the limit
      // while the fields are dropped, so that on_frame() can tell that the head was too large.
      framer.head_size_ += name.size() + value.size() + FIELD_OVERHEAD;
      if (framer.head_size_ > MAX_HEAD_SIZE) return;
      if (name == ":method") framer.head_.method = value;
      if (name == ":authority") framer.head_.authority = value;
      framer.head_.add_field(name, value);
    });
  }

  static int on_begin_frame(nghttp2_session* session, const nghttp2_frame_hd* header, void* self) {
    // This runs once the frame's header is known, ahead of on_begin_head(), which the library does
    // not call for a head that it ignores.
    return guarded(self, [&](Http2Framer& framer) {
      if (header->type != NGHTTP2_HEADERS || framer.note_head(header->stream_id)) return;
      // Then the library reads no further frame (RFC 9113, 5.1.1).
      check(nghttp2_session_terminate_session(session, NGHTTP2_PROTOCOL_ERROR));
    });
  }

  static int on_begin_head(nghttp2_session*, const nghttp2_frame*, void* self) {
    return guarded(self, [](Http2Framer& framer) {
      framer.head_ = {};
      framer.head_size_ = 0;
    });
  }

  static int on_frame(nghttp2_session* session, const nghttp2_frame* frame, void* self) {
    const nghttp2_frame_hd& header = frame->hd;
    if (header.type != NGHTTP2_HEADERS && header.type != NGHTTP2_DATA) return 0;
    return guarded(self, [&](Http2Framer& framer) {
      // Trailers are HEADERS frames of another category. They pass through `head_` too, but only
      // their end flag reaches the observer.
      if (header.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
        if (framer.head_size_ > MAX_HEAD_SIZE) {
          // The observer has not heard of this stream, so it must bear an unknown id in later
          // calls such as on_close().
          check(nghttp2_submit_rst_stream(session, 0, header.stream_id, NGHTTP2_ENHANCE_YOUR_CALM));
          return;
        }
        framer.observer_.on_head(header.stream_id, framer.head_);
      }
      if ((header.flags & NGHTTP2_FLAG_END_STREAM) != 0) {
        framer.observer_.on_request_end(header.stream_id);
      }
    });
  }

  static int on_data(nghttp2_session*, std::uint8_t /*flags*/, StreamId id,
                     const std::uint8_t* bytes, std::size_t size, void* self) {
    return guarded(self,
                   [&](Http2Framer& framer) { framer.observer_.on_body(id, view(bytes, size)); });
  }

  // This can run within send() as well as receive(), as when the last frame of a response
  // completes the stream.
  static int on_close(nghttp2_session*, StreamId id, std::uint32_t /*error*/, void* self) {
    return guarded(self, [&](Http2Framer& framer) { framer.observer_.on_close(id); });
  }

  static ssize_t read_body(nghttp2_session*, StreamId id, std::uint8_t* buffer, std::size_t size,
                           std::uint32_t* flags, nghttp2_data_source*, void* self) {
    const BodyRead read = static_cast<Http2Framer*>(self)->observer_.read_body(
        id, {reinterpret_cast<char*>(buffer), size});
    // The library then stops asking for this body until resume_body(). A count of 0 at the end is
    // no pause, but an empty last frame.
    if (read.count == 0 && !read.is_end) return NGHTTP2_ERR_DEFERRED;
    if (read.is_end) *flags |= NGHTTP2_DATA_FLAG_EOF;
    return static_cast<ssize_t>(read.count);
  }

  static nghttp2_session* make_session(Http2Framer* self) {
    // The session copies the callbacks and the options, so both may be freed on return.
    const auto table = make_owned(nghttp2_session_callbacks_new, nghttp2_session_callbacks_del);
    nghttp2_session_callbacks_set_on_begin_frame_callback(table.get(), on_begin_frame);
    nghttp2_session_callbacks_set_on_begin_headers_callback(table.get(), on_begin_head);
    nghttp2_session_callbacks_set_on_header_callback(table.get(), on_field);
    nghttp2_session_callbacks_set_on_frame_recv_callback(table.get(), on_frame);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(table.get(), on_data);
    nghttp2_session_callbacks_set_on_stream_close_callback(table.get(), on_close);

    const auto options = make_owned(nghttp2_option_new, nghttp2_option_del);
    // Else the library would reset a stream with a bad authority before the Host check saw it.
    nghttp2_option_set_no_http_messaging(options.get(), 1);
    // Closed streams would otherwise stay in memory for a while. note_head() keeps the little that
    // is still needed of them.
    nghttp2_option_set_no_closed_streams(options.get(), 1);

    nghttp2_session* session = nullptr;
    check(nghttp2_session_server_new2(&session, table.get(), self, options.get()));
    return session;
  }
};

// `session_` is declared last, so the members that the callbacks use are set up before it and
// outlive it.
Http2Framer::Http2Framer(Observer& observer)
    : observer_(observer), session_(Callbacks::make_session(this), nghttp2_session_del) {
  const std::array<nghttp2_settings_entry, 3> settings{{
      {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, MAX_STREAMS},
      {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, RECEIVE_WINDOW},
      {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, MAX_HEAD_SIZE},
  }};
  check(nghttp2_submit_settings(session_.get(), 0, settings.data(), settings.size()));
  // The setting above covers single streams only. Stream 0 stands for the connection, whose own
  // window would otherwise start at 65535 bytes and hold back all uploads together.
  check(nghttp2_session_set_local_window_size(session_.get(), 0, 0, RECEIVE_WINDOW));
}

bool Http2Framer::receive(BytesView bytes) {
  // No callback here pauses the library, so a result that is not negative means that all the bytes
  // were taken. Http2 relies on this when it clears its input.
  return nghttp2_session_mem_recv(session_.get(), unsigned_data(bytes), bytes.size()) >= 0;
}

bool Http2Framer::send(Bytes& out, std::size_t enough) {
  // `out` may end up larger than `enough` by a part of the last frame, as frames are not split
  // here.
  while (out.size() < enough) {
    const std::uint8_t* frame = nullptr;
    const ssize_t size = nghttp2_session_mem_send(session_.get(), &frame);
    if (size <= 0) return size == 0;
    // The library's buffer is valid only until the next call, so the frame is copied.
    out += view(frame, size);
  }
  return true;
}

bool Http2Framer::is_active() const {
  return nghttp2_session_want_read(session_.get()) != 0 ||
         nghttp2_session_want_write(session_.get()) != 0;
}

// If streams 1 and 7 are opened, 7 > 1 + 2 adds the gap {3, 5}. A later head on 5 finds that gap
// and gives false, while trailers on 1 or 7 lie outside it and give true. Starting from -1 makes
// stream 1 the first that leaves no gap.
bool Http2Framer::note_head(StreamId id) {
  // The library refuses a client's even stream itself.
  if (id % 2 == 0) return true;
  if (id > newest_stream_) {
    if (id > newest_stream_ + 2) {
      if (skipped_.size() == MAX_SKIPPED) {
        // Dropping 512 gaps at once means that the rest are seldom moved.
        skipped_.erase(skipped_.begin(), skipped_.begin() + MAX_SKIPPED / 2);
      }
      // Each gap starts past the newest stream so far, so appending keeps the list sorted for the
      // search below.
      skipped_.emplace_back(newest_stream_ + 2, id - 2);
    }
    newest_stream_ = id;
    return true;
  }
  // Only the last gap that starts at or before `id` can hold it.
  const auto after = std::ranges::upper_bound(skipped_, id, {}, &Gap::first);
  return after == skipped_.begin() || std::prev(after)->second < id;
}

void Http2Framer::submit_continue(StreamId id) {
  const nghttp2_nv status = to_field(":status", "100");
  // No end flag is set, since the final head still has to follow on this stream.
  check(nghttp2_submit_headers(session_.get(), 0, id, nullptr, &status, 1, nullptr));
}

void Http2Framer::submit_head(StreamId id, const Response& head) {
  const std::string status = std::to_string(std::to_underlying(head.status));
  std::vector<nghttp2_nv> fields{to_field(":status", status)};
  for (const auto& [name, value] : head.fields) fields.push_back(to_field(name, value));
  // Giving a provider keeps the stream open after the head, so even an empty body has to be ended
  // through read_body().
  const nghttp2_data_provider body{.read_callback = Callbacks::read_body};
  check(nghttp2_submit_response(session_.get(), id, fields.data(), fields.size(), &body));
}

void Http2Framer::resume_body(StreamId id) {
  // If the body is not paused, the library reports an error that check() lets pass, and its next
  // read finds the new bytes anyway.
  check(nghttp2_session_resume_data(session_.get(), id));
}

void Http2Framer::refuse(StreamId id) {
  // on_close() follows once the reset is sent. Http2 has dropped the stream by then, so that call
  // finds nothing to undo.
  check(nghttp2_submit_rst_stream(session_.get(), 0, id, NGHTTP2_REFUSED_STREAM));
}

}  // namespace corvenna::mcp
