#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <fmt/format.h>

#include "mcp/http/exchange.h"
#include "mcp/http/protocol.h"

namespace corvenna::mcp {
namespace {

namespace http = boost::beast::http;
using boost::system::error_code;

constexpr std::string_view LAST_CHUNK = "0\r\n\r\n";

/// A Beast body type that passes its bytes on to an Exchange.
struct ExchangeBody {
  using value_type = Exchange*;

  class reader {  // NOLINT(readability-identifier-naming): Beast's name.
   public:
    template <class Head>
    reader(Head& /*head*/, value_type& exchange) : exchange_(exchange) {}

    static void init(const boost::optional<std::uint64_t>& /*size*/, error_code& /*error*/) {}
    static void finish(error_code& /*error*/) {}

    std::size_t put(asio::const_buffer bytes, error_code& /*error*/) {
      exchange_->add_body({static_cast<const char*>(bytes.data()), bytes.size()});
      return bytes.size();
    }

   private:
    value_type& exchange_;
  };
};

using Parser = http::request_parser<ExchangeBody>;

std::optional<std::string> authority_of(std::string_view target) {
  const std::size_t scheme_end = target.find("://");
  if (target.starts_with('/') || scheme_end == std::string_view::npos) return std::nullopt;
  target.remove_prefix(scheme_end + 3);
  return std::string(target.substr(0, target.find_first_of("/?#")));
}

/// Whether the end of the body can be found. Only chunks are known, and a body framed in another
/// way cannot be told from the request that follows it (RFC 9112, 6.3). Beast has already refused a
/// request with both a length and codings.
bool has_known_framing(const Parser& parser) {
  std::size_t codings = 0;
  bool has_field = false;
  for (const auto& field : parser.get()) {
    if (field.name() != http::field::transfer_encoding) continue;
    has_field = true;
    const http::token_list list(field.value());
    codings += std::distance(list.begin(), list.end());
  }
  return !has_field || (parser.chunked() && codings == 1);
}

RequestHead to_head(const http::request_header<>& parsed) {
  RequestHead head{.method = parsed.method_string(), .authority = authority_of(parsed.target())};
  for (const auto& field : parsed) head.add_field(field.name_string(), field.value());
  return head;
}

/// Serves the requests of a connection one after another.
class Http1 : public Protocol {
 public:
  explicit Http1(Context context) : context_(context) { begin_request(); }

  State advance(Wire& wire) override {
    std::string_view input = wire.input;
    const bool goes_on = serve(input, wire);
    wire.input.erase(0, wire.input.size() - input.size());
    return {.finished = !goes_on,
            .awaits_head = !exchange_,
            .due = exchange_ ? exchange_->due() : NEVER};
  }

 private:
  void begin_request() {
    exchange_.reset();
    parser_.emplace();
    parser_->header_limit(MAX_HEAD_SIZE);
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  /// False when the connection is to be closed.
  bool serve(std::string_view& input, Wire& wire) {
    while (wire.output.size() < Wire::ENOUGH_OUTPUT) {
      if (!is_responding()) {
        if (const error_code error = read_request(input, wire.output)) {
          write_refusal(error, wire.output);
          return false;
        }
        if (!is_responding()) return !wire.input_ended;
      }
      if (const auto part = exchange_->take(Clock::now())) write(*part, wire.output);
      // A client that has only shut down its sending side still gets the answer it asked for.
      if (!exchange_->is_over()) return !(wire.input_ended && exchange_->is_listener());
      if (closes_) return false;
      begin_request();
    }
    return true;
  }

  bool is_responding() const { return exchange_ && exchange_->has_response(); }

  /// Reads as much of one request as there is.
  error_code read_request(std::string_view& input, std::string& out) {
    while (!input.empty() && !parser_->is_done()) {
      // Less cannot end the request, and Beast asserts that it is not asked twice about less.
      if (exchange_ && parser_->chunked() && input.size() < LAST_CHUNK.size()) break;
      error_code error;
      input.remove_prefix(parser_->put(asio::buffer(input), error));
      if (error == http::error::need_more) {
        if (input.size() < MAX_HEAD_SIZE) break;
        error = http::error::header_limit;
      }
      if (error) return error;
      if (!exchange_ && parser_->is_header_done()) {
        if (!has_known_framing(*parser_)) return http::error::bad_transfer_encoding;
        begin_exchange(out);
      }
    }
    if (parser_->is_done()) {
      exchange_->respond(context_.strand, context_.backlog,
                         [&wakeup = context_.wakeup] { wakeup.notify(); });
    }
    // What is left of a refused request's body cannot be told from the next request.
    if (is_responding()) closes_ = !parser_->is_done() || !parser_->keep_alive() || is_http10();
    return {};
  }

  void begin_exchange(std::string& out) {
    const RequestHead head = to_head(parser_->get());
    parser_->get().body() = &exchange_.emplace(context_.service, head);
    if (head.expects_continue() && !is_responding() && !is_http10()) {
      out += "HTTP/1.1 100 Continue\r\n\r\n";
    }
  }

  /// HTTP/1.0 has no chunks, so a stream ends with the connection.
  bool is_http10() const { return parser_->get().version() < 11; }

  void write_refusal(const error_code& error, std::string& out) {
    const auto status = error == http::error::header_limit
                            ? HttpStatus::request_header_fields_too_large
                            : HttpStatus::bad_request;
    const Response refusal = Response::refusal(status, error.message());
    closes_ = true;
    write({&refusal, refusal.body, true}, out);
  }

  void write(const Exchange::Part& part, std::string& out) const {
    const bool is_whole = part.head != nullptr && part.is_last;
    const bool is_chunked = !is_whole && !is_http10();
    const auto end = std::back_inserter(out);
    if (part.head != nullptr) {
      const std::string_view reason = obsolete_reason(part.head->status);
      fmt::format_to(end, "HTTP/1.1 {} {}\r\n", std::to_underlying(part.head->status), reason);
      for (const auto& [name, value] : part.head->fields) {
        fmt::format_to(end, "{}: {}\r\n", name, value);
      }
      if (is_whole) fmt::format_to(end, "content-length: {}\r\n", part.body.size());
      if (is_chunked) out += "transfer-encoding: chunked\r\n";
      if (closes_) out += "connection: close\r\n";
      out += "\r\n";
    }
    if (!is_chunked) {
      out += part.body;
      return;
    }
    if (!part.body.empty()) fmt::format_to(end, "{:x}\r\n{}\r\n", part.body.size(), part.body);
    if (part.is_last) out += LAST_CHUNK;
  }

  Context context_;
  std::optional<Parser> parser_;
  std::optional<Exchange> exchange_;
  bool closes_ = false;
};

}  // namespace

std::unique_ptr<Protocol> make_http1(Protocol::Context context) {
  return std::make_unique<Http1>(context);
}

}  // namespace corvenna::mcp
