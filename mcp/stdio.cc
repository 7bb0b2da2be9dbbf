#include "mcp/stdio.h"

#include <memory>
#include <new>
#include <utility>

#include "base/result.h"
#include "mcp/limits.h"
#include "mcp/session.h"
#include "mcp/stdio/line_splitter.h"
#include "mcp/stdio/line_writer.h"
#include "mcp/stdio/readiness.h"
#include "mcp/stdio/streams.h"

namespace corvenna::mcp {
namespace {

using Outcome = std::expected<void, std::string>;

constexpr std::size_t READ_SIZE = 64 << 10;

/// Shared by everything that may still answer. The writer is finished when the last lets go.
class Outlet {
 public:
  explicit Outlet(std::shared_ptr<LineWriter> writer) : writer_(std::move(writer)) {}
  Outlet(const Outlet&) = delete;
  ~Outlet() { writer_->finish(); }

  LineWriter& writer() const { return *writer_; }

 private:
  std::shared_ptr<LineWriter> writer_;
};

/// Notices that the client has gone even while there is nothing to write.
Task<> close_on_hangup(std::shared_ptr<LineWriter> writer, int output) {
  Readiness hangup(co_await asio::this_coro::executor, output, 0);
  if (!hangup.can_wait()) co_return;
  co_await hangup.wait();
  writer->close();
}

/// Hands the lines of the input to a session, whose calls are aborted when this goes away.
class RequestReader {
 public:
  RequestReader(ServerHandler& handler, const Strand& strand, int input,
                std::shared_ptr<Outlet> outlet)
      : input_(strand, input), outlet_(std::move(outlet)), session_(handler, strand) {}

  Task<Outcome> read_handshake() {
    while (!session_.is_initialized()) {
      const auto line = co_await next_line();
      if (!line) co_return std::unexpected("connection closed: initialize request");
      CO_RETURN_IF_ERROR(receive(*line));
    }
    co_return Outcome();
  }

  Task<Outcome> read_to_end() {
    while (const auto line = co_await next_line()) CO_RETURN_IF_ERROR(receive(*line));
    co_return Outcome();
  }

 private:
  Task<std::optional<LineSplitter::Line>> next_line() {
    while (outlet_->writer().is_congested() || session_.is_busy()) {
      if (outlet_->writer().is_congested()) co_await outlet_->writer().wait_for_room();
      if (session_.is_busy()) co_await session_.wait_until_not_busy();
    }
    while (true) {
      if (const auto line = lines_.next(unread_)) co_return line;
      if (input_ended_) co_return std::nullopt;
      const std::size_t count = co_await input_.read_some({buffer_.get(), READ_SIZE});
      input_ended_ = count == 0;
      // The last line counts without its newline.
      unread_ = input_ended_ ? "\n" : std::string_view(buffer_.get(), count);
    }
  }

  Outcome receive(const LineSplitter::Line& line) {
    if (!line.too_large && line.text.find_first_not_of(" \t\r") == std::string_view::npos)
      return {};
    Payload payload = line.too_large
                          ? Payload::of(Malformed{invalid_request("the message is too large")})
                          : parse_payload(line.text, session_.batches());
    auto deliver = [outlet = outlet_](std::string answer) {
      if (!answer.empty()) outlet->writer().send(std::move(answer));
    };
    return session_.receive(std::move(payload), std::move(deliver), outlet_->writer().replies());
  }

  InputStream input_;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(READ_SIZE);
  std::string_view unread_;
  bool input_ended_ = false;
  LineSplitter lines_{MAX_MESSAGE_SIZE};
  std::shared_ptr<Outlet> outlet_;
  Session session_;
};

Task<> read_requests(std::unique_ptr<RequestReader> reader, std::shared_ptr<Outcome> outcome) {
  try {
    *outcome = co_await reader->read_to_end();
  } catch (const std::bad_alloc&) {
    *outcome = std::unexpected("out of memory");
  }
}

}  // namespace

Task<Outcome> serve_stdio(ServerHandler& handler, int input, int output) {
  const Strand strand = co_await asio::this_coro::executor;
  const auto writer = std::make_shared<LineWriter>(strand, output);
  auto reader =
      std::make_unique<RequestReader>(handler, strand, input, std::make_shared<Outlet>(writer));

  if (Outcome handshake = co_await reader->read_handshake(); !handshake) {
    reader.reset();
    co_await writer->wait_until_done();
    co_return handshake;
  }

  // Reading goes on in a task of its own, so that a closed output can cut it short.
  const auto outcome = std::make_shared<Outcome>();
  const TaskHandle reading = spawn_on(strand, read_requests(std::move(reader), outcome));
  const TaskHandle watching = spawn_on(strand, close_on_hangup(writer, output));
  co_await writer->wait_until_done();
  reading.abort();
  watching.abort();
  // The process may exit next, so the aborted calls must first have removed their temporary files.
  co_await writer->wait_until_finished();
  co_return *outcome;
}

}  // namespace corvenna::mcp
