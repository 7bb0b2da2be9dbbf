#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include <nghttp2/nghttp2.h>

#include "base/bytes.h"
#include "mcp/http/exchange.h"
#include "mcp/http/protocol.h"
#include "mcp/limits.h"

namespace corvenna::mcp {
namespace {

using StreamId = std::int32_t;

/// Enough for thousands of stalled calls and a ping on one connection.
constexpr std::uint32_t MAX_STREAMS = 4096;
constexpr std::int32_t RECEIVE_WINDOW = 1 << 20;

/// What HTTP/2 counts for a field besides its name and value.
constexpr std::size_t FIELD_OVERHEAD = 32;

std::string_view as_text(const std::uint8_t* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

nghttp2_nv to_field(std::string_view name, std::string_view value) {
  return {.name = const_cast<std::uint8_t*>(unsigned_data(name)),
          .value = const_cast<std::uint8_t*>(unsigned_data(value)),
          .namelen = name.size(),
          .valuelen = value.size()};
}

/// The calls made here fail only for lack of memory.
void check(int result) {
  if (nghttp2_is_fatal(result) != 0) throw std::bad_alloc();
}

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

template <class T>
Owned<T> make_owned(int (*create)(T**), void (*destroy)(T*)) {
  T* object = nullptr;
  check(create(&object));
  return {object, destroy};
}

/// Serves the streams of a connection side by side.
class Http2 : public Protocol {
 public:
  explicit Http2(Context context) : context_(context), session_(make_session()) {
    const std::array<nghttp2_settings_entry, 3> settings{{
        {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, MAX_STREAMS},
        {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, RECEIVE_WINDOW},
        {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, MAX_HEAD_SIZE},
    }};
    check(nghttp2_submit_settings(session_.get(), 0, settings.data(), settings.size()));
    check(nghttp2_session_set_local_window_size(session_.get(), 0, 0, RECEIVE_WINDOW));
  }

  State advance(Wire& wire) override {
    if (nghttp2_session_mem_recv(session_.get(), unsigned_data(wire.input), wire.input.size()) <
        0) {
      return {.finished = true};
    }
    wire.input.clear();
    respond_to_requests();
    submit_due_parts();

    while (wire.output.size() < Wire::ENOUGH_OUTPUT) {
      const std::uint8_t* frame = nullptr;
      const ssize_t size = nghttp2_session_mem_send(session_.get(), &frame);
      if (size < 0) return {.finished = true};
      if (size == 0) break;
      wire.output += as_text(frame, size);
    }
    const bool goes_on = !wire.input_ended && (nghttp2_session_want_read(session_.get()) != 0 ||
                                               nghttp2_session_want_write(session_.get()) != 0);
    return {
        .finished = !goes_on && wire.output.empty(), .awaits_head = streams_.empty(), .due = due_};
  }

 private:
  struct Stream {
    Stream(HttpService& service, const RequestHead& head) : exchange(service, head) {}

    Exchange exchange;
    std::string output;
    std::size_t sent = 0;
  };

  /// Makes a callback of a member function. No exception may pass through the library.
  template <auto Member, class... Arguments>
  static auto call(void* self, Arguments... arguments) noexcept -> int {
    try {
      (static_cast<Http2*>(self)->*Member)(arguments...);
      return 0;
    } catch (const std::bad_alloc&) {
      return NGHTTP2_ERR_CALLBACK_FAILURE;
    }
  }

  Owned<nghttp2_session> make_session() {
    const auto callbacks = make_owned(nghttp2_session_callbacks_new, nghttp2_session_callbacks_del);
    nghttp2_session_callbacks_set_on_header_callback(
        callbacks.get(), [](auto*, auto*, auto* name, auto name_size, auto* value, auto value_size,
                            auto, void* self) {
          return call<&Http2::on_field>(self, as_text(name, name_size), as_text(value, value_size));
        });
    nghttp2_session_callbacks_set_on_begin_headers_callback(
        callbacks.get(), [](auto*, auto*, void* self) { return call<&Http2::on_head>(self); });
    nghttp2_session_callbacks_set_on_frame_recv_callback(
        callbacks.get(),
        [](auto*, auto* frame, void* self) { return call<&Http2::on_frame>(self, frame); });
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(
        callbacks.get(), [](auto*, auto, auto id, auto* bytes, auto size, void* self) {
          return call<&Http2::on_body>(self, id, as_text(bytes, size));
        });
    nghttp2_session_callbacks_set_on_stream_close_callback(
        callbacks.get(),
        [](auto*, auto id, auto, void* self) { return call<&Http2::forget>(self, id); });

    const auto options = make_owned(nghttp2_option_new, nghttp2_option_del);
    // Else the library would reset a stream with a bad authority before the Host check saw it.
    nghttp2_option_set_no_http_messaging(options.get(), 1);
    nghttp2_option_set_no_closed_streams(options.get(), 1);

    nghttp2_session* session = nullptr;
    check(nghttp2_session_server_new2(&session, callbacks.get(), this, options.get()));
    return {session, nghttp2_session_del};
  }

  void on_head() {
    head_ = {};
    head_size_ = 0;
    expects_continue_ = false;
  }

  void on_field(std::string_view name, std::string_view value) {
    head_size_ += name.size() + value.size() + FIELD_OVERHEAD;
    if (head_size_ > MAX_HEAD_SIZE) return;
    if (name == ":method") head_.method = value;
    if (name == ":authority") head_.authority = value;
    if (name == "expect") expects_continue_ = true;
    head_.add_field(name, value);
  }

  void on_frame(const nghttp2_frame* frame) {
    const StreamId id = frame->hd.stream_id;
    if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) return;
    if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
      begin_stream(id);
    }
    if ((frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0 && streams_.contains(id)) {
      requests_.insert(id);
    }
  }

  void begin_stream(StreamId id) {
    if (head_size_ > MAX_HEAD_SIZE) return reset(id, NGHTTP2_ENHANCE_YOUR_CALM);
    const Stream& stream = streams_.try_emplace(id, context_.service, head_).first->second;
    if (stream.exchange.has_response()) {
      changed_.push_back(id);
    } else if (expects_continue_) {
      const nghttp2_nv status = to_field(":status", "100");
      check(nghttp2_submit_headers(session_.get(), 0, id, nullptr, &status, 1, nullptr));
    }
  }

  void on_body(StreamId id, std::string_view bytes) {
    Stream* stream = find(id);
    if (stream == nullptr || stream->exchange.has_response()) return;
    held_bytes_ -= stream->exchange.body_size();
    stream->exchange.add_body(bytes);
    held_bytes_ += stream->exchange.body_size();
    if (stream->exchange.has_response()) changed_.push_back(id);
    // Holding back the window would leave bodies that are all incomplete waiting for each other.
    if (held_bytes_ / 2 > context_.service.settings().max_body_size) {
      reset(id, NGHTTP2_REFUSED_STREAM);
    }
  }

  void reset(StreamId id, nghttp2_error_code reason) {
    check(nghttp2_submit_rst_stream(session_.get(), 0, id, reason));
    forget(id);
  }

  void forget(StreamId id) {
    const auto entry = streams_.extract(id);
    if (!entry) return;
    held_bytes_ -= entry.mapped().exchange.body_size();
    unsent_bytes_ -= entry.mapped().output.size() - entry.mapped().sent;
    requests_.erase(id);
  }

  Stream* find(StreamId id) {
    const auto entry = streams_.find(id);
    return entry == streams_.end() ? nullptr : &entry->second;
  }

  /// Reading cannot pause for a client that takes no data, since its window updates must come in.
  /// So the requests wait here instead.
  void respond_to_requests() {
    while (!requests_.empty() && unsent_bytes_ < MAX_UNSENT_BYTES) {
      const StreamId id = requests_.extract(requests_.begin()).value();
      Stream& stream = streams_.at(id);
      held_bytes_ -= stream.exchange.body_size();
      stream.exchange.respond(context_.strand, [this, id] {
        changed_.push_back(id);
        context_.wakeup.notify();
      });
      submit_due_part(id, stream, Clock::now());
    }
  }

  void submit_due_parts() {
    const Clock::time_point now = Clock::now();
    for (const StreamId id : changed_) {
      if (Stream* stream = find(id)) submit_due_part(id, *stream, now);
    }
    changed_.clear();
    if (now < due_) return;
    due_ = NEVER;
    for (auto& [id, stream] : streams_) submit_due_part(id, stream, now);
  }

  void submit_due_part(StreamId id, Stream& stream, Clock::time_point now) {
    if (auto part = stream.exchange.take(now)) {
      if (part->head != nullptr) {
        submit_head(id, *part->head);
      } else {
        check(nghttp2_session_resume_data(session_.get(), id));
      }
      unsent_bytes_ += part->body.size();
      stream.output = std::move(stream.output) + std::move(part->body);
    }
    due_ = std::min(due_, stream.exchange.due());
  }

  void submit_head(StreamId id, const Response& head) {
    const std::string status = std::to_string(std::to_underlying(head.status));
    std::vector<nghttp2_nv> fields{to_field(":status", status)};
    for (const auto& [name, value] : head.fields) fields.push_back(to_field(name, value));
    const nghttp2_data_provider body{.read_callback = [](auto*, auto stream, auto* buffer,
                                                         auto size, auto* flags, auto*,
                                                         void* self) {
      return static_cast<Http2*>(self)->read_output(stream, {buffer, size}, *flags);
    }};
    check(nghttp2_submit_response(session_.get(), id, fields.data(), fields.size(), &body));
  }

  ssize_t read_output(StreamId id, std::span<std::uint8_t> buffer, std::uint32_t& flags) {
    Stream* stream = find(id);
    if (stream == nullptr) return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
    const std::size_t count =
        stream->output.copy(reinterpret_cast<char*>(buffer.data()), buffer.size(), stream->sent);
    stream->sent += count;
    unsent_bytes_ -= count;
    if (stream->sent == stream->output.size()) {
      stream->output.clear();
      stream->sent = 0;
      if (stream->exchange.is_over()) {
        flags |= NGHTTP2_DATA_FLAG_EOF;
      } else if (count == 0) {
        return NGHTTP2_ERR_DEFERRED;
      }
    }
    return static_cast<ssize_t>(count);
  }

  Context context_;

  // The head that is coming in. No other frame can come between its parts.
  RequestHead head_;
  std::size_t head_size_ = 0;
  bool expects_continue_ = false;

  std::map<StreamId, Stream> streams_;
  std::set<StreamId> requests_;    ///< Whole, and not yet acted on.
  std::vector<StreamId> changed_;  ///< With a part that became due before `due_`.
  Clock::time_point due_ = NEVER;
  std::size_t held_bytes_ = 0;
  std::size_t unsent_bytes_ = 0;
  Owned<nghttp2_session> session_;
};

}  // namespace

std::unique_ptr<Protocol> make_http2(Protocol::Context context) {
  return std::make_unique<Http2>(context);
}

}  // namespace corvenna::mcp
