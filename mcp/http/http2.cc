#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "mcp/http/exchange.h"
#include "mcp/http/http2_framer.h"
#include "mcp/http/protocol.h"
#include "mcp/limits.h"

namespace corvenna::mcp {
namespace {

/// Serves the streams of a connection side by side.
class Http2 final : public Protocol, Http2Framer::Observer {
 public:
  explicit Http2(Context context) : context_(context) {}

  State advance(Wire& wire) override {
    if (!framer_.receive(wire.input)) return {.finished = true};
    wire.input.clear();
    // Answers that have come make room for requests that wait.
    submit_due_parts();
    respond_to_requests();
    if (!framer_.send(wire.output, Wire::ENOUGH_OUTPUT)) return {.finished = true};
    return {.finished = wire.output.empty() && (wire.input_ended || !framer_.is_active()),
            .awaits_head = streams_.empty(),
            .held_output = unsent_bytes_,
            .due = due_};
  }

 private:
  struct Stream {
    Stream(HttpService& service, const RequestHead& head) : exchange(service, head) {}

    Exchange exchange;
    std::string output;
    std::size_t sent = 0;
    bool awaits_answer = false;  ///< From its call, which counts among those under way.
  };

  void on_head(StreamId id, const RequestHead& head) override {
    const Stream& stream = streams_.try_emplace(id, context_.service, head).first->second;
    if (stream.exchange.has_response()) {
      changed_.push_back(id);
    } else if (head.expects_continue()) {
      framer_.submit_continue(id);
    }
  }

  void on_body(StreamId id, BytesView bytes) override {
    Stream* stream = find(id);
    if (stream == nullptr || stream->exchange.has_response()) return;
    held_bytes_ -= stream->exchange.body_size();
    stream->exchange.add_body(bytes);
    held_bytes_ += stream->exchange.body_size();
    if (stream->exchange.has_response()) changed_.push_back(id);

    // Holding back the window would leave bodies that are all incomplete waiting for each other.
    if (held_bytes_ > 2 * context_.service.settings().max_body_size) {
      framer_.refuse(id);
      on_close(id);
    }
  }

  void on_request_end(StreamId id) override {
    if (streams_.contains(id)) requests_.insert(id);
  }

  void on_close(StreamId id) override {
    const auto entry = streams_.extract(id);
    if (!entry) return;
    held_bytes_ -= entry.mapped().exchange.body_size();
    unsent_bytes_ -= entry.mapped().output.size() - entry.mapped().sent;
    stop_awaiting(entry.mapped());
    requests_.erase(id);
    calls_.erase(id);
  }

  Http2Framer::BodyRead read_body(StreamId id, std::span<char> buffer) noexcept override {
    Stream* stream = find(id);
    if (stream == nullptr) return {};
    const std::size_t count = stream->output.copy(buffer.data(), buffer.size(), stream->sent);
    stream->sent += count;
    unsent_bytes_ -= count;
    if (stream->sent < stream->output.size()) return {count};
    std::string().swap(stream->output);
    stream->sent = 0;
    return {count, stream->exchange.is_over()};
  }

  Stream* find(StreamId id) {
    const auto entry = streams_.find(id);
    return entry == streams_.end() ? nullptr : &entry->second;
  }

  /// Reading cannot pause for a client that takes no data, since its window updates must come in.
  /// So the requests wait here instead while its answers fill the backlog, and those that may call
  /// a tool also while MAX_RUNNING_CALLS run. The others pass them, so that a ping is answered
  /// beside calls that take long. The replies of calls under way wait at the node while the client
  /// reads nothing, so their answers come only as it makes room.
  void respond_to_requests() {
    while (!calls_.empty() && has_room_for_call()) start(calls_.extract(calls_.begin()).value());
    while (!requests_.empty() && unsent_bytes_ < MAX_UNSENT_BYTES) {
      const StreamId id = requests_.extract(requests_.begin()).value();
      if (has_room_for_call() || !streams_.at(id).exchange.may_call_tool()) {
        start(id);
      } else {
        calls_.insert(id);
      }
    }
  }

  bool has_room_for_call() const { return awaited_ < MAX_RUNNING_CALLS; }

  void start(StreamId id) {
    Stream& stream = streams_.at(id);
    held_bytes_ -= stream.exchange.body_size();
    stream.exchange.respond(context_.strand, context_.backlog, [this, id] {
      changed_.push_back(id);
      context_.wakeup.notify();
    });
    submit_due_part(id, stream, Clock::now());
    if (!stream.exchange.is_over() && !stream.exchange.is_listener()) {
      stream.awaits_answer = true;
      ++awaited_;
    }
  }

  void stop_awaiting(Stream& stream) {
    if (std::exchange(stream.awaits_answer, false)) --awaited_;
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
        framer_.submit_head(id, *part->head);
      } else {
        framer_.resume_body(id);
      }
      unsent_bytes_ += part->body.size();
      stream.output = std::move(stream.output) + std::move(part->body);
      if (part->is_last) stop_awaiting(stream);
    }
    due_ = std::min(due_, stream.exchange.due());
  }

  Context context_;
  std::map<StreamId, Stream> streams_;
  std::set<StreamId> requests_;    ///< Whole, and not yet acted on.
  std::set<StreamId> calls_;       ///< Whole, and waiting for room since they may call a tool.
  std::vector<StreamId> changed_;  ///< With a part that became due before `due_`.
  Clock::time_point due_ = NEVER;
  std::size_t held_bytes_ = 0;    ///< Of bodies not yet acted on.
  std::size_t unsent_bytes_ = 0;  ///< Of responses, not yet framed.
  std::size_t awaited_ = 0;       ///< Answers, of the calls under way.
  Http2Framer framer_{*this};
};

}  // namespace

std::unique_ptr<Protocol> make_http2(Protocol::Context context) {
  return std::make_unique<Http2>(context);
}

}  // namespace corvenna::mcp
