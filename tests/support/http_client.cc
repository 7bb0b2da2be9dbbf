/*
 * Sends requests over one TCP connection and collects the responses, in HTTP/1.1 with Beast's
 * parser or in HTTP/2 with an nghttp2 session. The base class stores the responses and hands out
 * their indexes as tickets; a subclass writes the request and remembers the address of its
 * response. Nothing is read in the background: receive() calls read_some() until its own response
 * will do, and whatever arrives for other requests on the way is stored in theirs.
 */
#include "tests/support/http_client.h"

#include <span>
#include <utility>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nghttp2/nghttp2.h>

#include "tests/support/tcp_client.h"

namespace corvenna {
namespace {

namespace http = boost::beast::http;

class Http1Client : public HttpClient {
 public:
  explicit Http1Client(std::uint16_t port) : connection_(port) {}

 private:
  void write(const HttpRequest& request, HttpResponse& response) override {
    std::string text = request.method + " /mcp HTTP/1.1\r\n";
    for (const auto& [name, value] : request.fields) text += fmt::format("{}: {}\r\n", name, value);
    // A content-length field is sent as the test set it, whether or not it matches the body.
    // Without one, a body goes out as a single chunk with its size in hexadecimal: "hello" becomes
    // "5\r\nhello\r\n0\r\n\r\n".
    if (request.body.empty() || request.fields.contains("content-length")) {
      text += "\r\n" + request.body;
    } else {
      text += fmt::format("transfer-encoding: chunked\r\n\r\n{:x}\r\n{}\r\n0\r\n\r\n",
                          request.body.size(), request.body);
    }
    awaited_.push_back(&response);
    connection_.send(text);
  }

  bool read_some() override {
    const Bytes bytes = connection_.receive();
    input_ += bytes;
    while (!input_.empty() && !awaited_.empty()) {
      // One parser serves one response and keeps its state between reads. The limit of 4 GiB
      // replaces Beast's own, much lower one.
      if (!parser_) parser_.emplace().body_limit(std::uint64_t{1} << 32);
      boost::system::error_code error;
      input_.erase(0, parser_->put(boost::asio::buffer(input_), error));
      // The rest of the response has yet to come; bytes that the parser did not consume stay in
      // `input_` for the next call.
      if (error == http::error::need_more) break;
      EXPECT_FALSE(error) << error.message();
      if (error) return false;
      note_progress(*awaited_.front());
    }
    return !bytes.empty();
  }

  void note_progress(HttpResponse& response) {
    auto& parsed = parser_->get();
    response.status = static_cast<int>(parsed.result_int());
    for (const auto& field : parsed) {
      response.fields[boost::to_lower_copy(std::string(field.name_string()))] = field.value();
    }
    // Taking the text out of the parser keeps it from being appended again at the next call.
    response.body += std::exchange(parsed.body(), {});
    if (!parser_->is_done()) return;
    response.complete = true;
    awaited_.pop_front();
    // The next response on the connection needs a fresh parser, and its bytes may already be in
    // `input_`.
    parser_.reset();
  }

  TcpClient connection_;
  Bytes input_;
  // HTTP/1.1 answers in the order of the requests, so the front is the response being parsed.
  std::deque<HttpResponse*> awaited_;
  std::optional<http::response_parser<http::string_body>> parser_;
};

std::string to_text(const std::uint8_t* bytes, std::size_t size) { return {bytes, bytes + size}; }

class Http2Client : public HttpClient {
 public:
  explicit Http2Client(std::uint16_t port) : connection_(port) {
    nghttp2_session_callbacks* callbacks = nullptr;
    nghttp2_session_callbacks_new(&callbacks);
    nghttp2_session_callbacks_set_on_header_callback(
        callbacks, [](auto* session, auto* frame, auto* name, auto name_size, auto* value,
                      auto value_size, auto, void*) {
          HttpResponse& response = response_of(session, frame->hd.stream_id);
          response.fields[to_text(name, name_size)] = to_text(value, value_size);
          // `:status` precedes the other fields of a response, so it is already there whenever
          // another field arrives, trailers included.
          response.status = std::stoi(response.fields.at(":status"));
          return 0;
        });
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(
        callbacks, [](auto* session, auto, auto id, auto* bytes, auto size, void*) {
          response_of(session, id).body += to_text(bytes, size);
          return 0;
        });
    // A stream also closes when it is reset, so `complete` does not promise a whole response.
    nghttp2_session_callbacks_set_on_stream_close_callback(
        callbacks, [](auto* session, auto id, auto, void*) {
          response_of(session, id).complete = true;
          return 0;
        });
    nghttp2_session_client_new(&session_, callbacks, this);
    nghttp2_session_callbacks_del(callbacks);
    // The client's connection preface must contain a SETTINGS frame, even an empty one. It is only
    // queued here, and leaves with the first flush().
    nghttp2_submit_settings(session_, 0, nullptr, 0);
  }
  Http2Client(const Http2Client&) = delete;
  ~Http2Client() override { nghttp2_session_del(session_); }

 private:
  static HttpResponse& response_of(nghttp2_session* session, std::int32_t id) {
    return *static_cast<HttpResponse*>(nghttp2_session_get_stream_user_data(session, id));
  }

  void write(const HttpRequest& request, HttpResponse& response) override {
    // The pseudo-fields must come first, and their colon sorts them there.
    HttpFields named = request.without("host").fields;
    named.insert({{":method", request.method}, {":scheme", "http"}, {":path", "/mcp"}});
    if (request.fields.contains("host")) named[":authority"] = request.fields.at("host");
    // These entries point into `named`; nghttp2 copies names and values when the request is
    // submitted.
    std::vector<nghttp2_nv> fields;
    for (const auto& [name, value] : named) {
      fields.push_back({const_cast<std::uint8_t*>(unsigned_data(name)),
                        const_cast<std::uint8_t*>(unsigned_data(value)), name.size(),
                        value.size()});
    }
    const nghttp2_data_provider body{
        .read_callback = [](auto*, auto, auto* buffer, auto size, auto* flags, auto*, void* self) {
          return static_cast<Http2Client*>(self)->read_body({buffer, size}, *flags);
        }};

    unsent_ = request.body;
    streams_[&response] =
        nghttp2_submit_request(session_, nullptr, fields.data(), fields.size(), &body, &response);
    flush();
    // `unsent_` is a view of the caller's body, and there is just one for the connection. The body
    // must therefore be handed over before this returns, unless the stream or the connection ends
    // first. Reading is what lets the server's window updates in, and read_some() then flushes
    // more of the body.
    while (unsent_ && !response.complete && read_some()) {
    }
  }

  void reset(HttpResponse& response) override {
    nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, streams_.at(&response), NGHTTP2_CANCEL);
    response.complete = true;
    flush();
  }

  // nghttp2 asks for the body piece by piece. With 20,000 bytes and room for 16,384, the first
  // call gives 16,384 and the second the other 3,616 with the end flag. An empty body sets the
  // flag at once.
  ssize_t read_body(std::span<std::uint8_t> buffer, std::uint32_t& flags) {
    const std::size_t count = unsent_->copy(reinterpret_cast<char*>(buffer.data()), buffer.size());
    unsent_->remove_prefix(count);
    if (unsent_->empty()) {
      flags |= NGHTTP2_DATA_FLAG_EOF;
      unsent_.reset();
    }
    return static_cast<ssize_t>(count);
  }

  bool read_some() override {
    const Bytes bytes = connection_.receive();
    EXPECT_GE(nghttp2_session_mem_recv(session_, unsigned_data(bytes), bytes.size()), 0);
    // Processing input can queue acknowledgements and window updates, and can free the body to go
    // on.
    flush();
    return !bytes.empty();
  }

  void flush() {
    const std::uint8_t* frame = nullptr;
    // The session owns the bytes behind `frame` only until its next call, so they are sent at
    // once. Zero means that nothing is queued or that flow control holds it back.
    for (ssize_t size = 0; (size = nghttp2_session_mem_send(session_, &frame)) > 0;) {
      connection_.send(to_text(frame, size));
    }
  }

  TcpClient connection_;
  nghttp2_session* session_ = nullptr;
  std::optional<std::string_view> unsent_;
  std::map<const HttpResponse*, std::int32_t> streams_;
};

}  // namespace

HttpRequest HttpRequest::mcp(std::string method, std::string_view session, std::string body) {
  HttpFields fields{{"host", "localhost"},
                    {"accept", "application/json, text/event-stream"},
                    {"content-type", "application/json"},
                    {"content-length", std::to_string(body.size())}};
  if (!session.empty()) fields["mcp-session-id"] = session;
  return {std::move(method), std::move(fields), std::move(body)};
}

HttpRequest HttpRequest::with(const std::string& name, std::string value) const {
  HttpRequest changed = *this;
  changed.fields[name] = std::move(value);
  return changed;
}

HttpRequest HttpRequest::without(const std::string& name) const {
  HttpRequest changed = *this;
  changed.fields.erase(name);
  return changed;
}

// For "event: message\ndata: {}\n\n" the label is at 14, the data starts at 21 and the newline at
// 23 leaves "{}". Without a closing newline the result runs to the end of the body. Later events
// are ignored.
std::string HttpResponse::event_data() const {
  constexpr std::string_view LABEL = "\ndata: ";
  const std::size_t label = body.find(LABEL);
  if (label == std::string::npos) return {};
  const std::size_t start = label + LABEL.size();
  return body.substr(start, body.find('\n', start) - start);
}

std::unique_ptr<HttpClient> HttpClient::connect(std::uint16_t port, HttpVersion version) {
  if (version == HttpVersion::Http1) return std::make_unique<Http1Client>(port);
  return std::make_unique<Http2Client>(port);
}

HttpClient::Ticket HttpClient::send(const HttpRequest& request) {
  // A deque does not move its elements when it grows at the end, so the reference stays good while
  // further requests are sent.
  write(request, responses_.emplace_back());
  return responses_.size() - 1;
}

void HttpClient::reset(HttpResponse& /*response*/) { ADD_FAILURE() << "HTTP/1.1 resets no stream"; }

HttpResponse HttpClient::receive(Ticket ticket, const Condition& enough) {
  const HttpResponse& response = responses_.at(ticket);
  // The condition is tested before each read, so a response that already satisfies it does not
  // block.
  while (!response.complete && !(enough && enough(response)) && read_some()) {
  }
  return response;
}

}  // namespace corvenna
