#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace corvenna {

enum class HttpVersion { Http1, Http2 };

/// Names are in lower case.
using HttpFields = std::map<std::string, std::string>;

struct HttpRequest {
  /// A request with the fields that an MCP client sends, in `session` unless that is empty.
  static HttpRequest mcp(std::string method, std::string_view session, std::string body = {});

  /// A copy with one field set, or left out.
  HttpRequest with(const std::string& name, std::string value) const;
  HttpRequest without(const std::string& name) const;

  std::string method;
  HttpFields fields;  ///< In HTTP/2, `host` is sent as the authority.
  std::string body;   ///< Its length is not announced unless `fields` does so.
};

struct HttpResponse {
  /// The data of the event in the body; empty if there is none.
  std::string event_data() const;

  int status = 0;  ///< 0 until the head has come.
  HttpFields fields;
  std::string body;
  bool complete = false;
};

/// One blocking connection to a port of 127.0.0.1. Requests may be sent ahead of their responses,
/// and it reads only when it has to.
class HttpClient {
 public:
  using Ticket = std::size_t;
  using Condition = std::function<bool(const HttpResponse&)>;

  static std::unique_ptr<HttpClient> connect(std::uint16_t port, HttpVersion version);
  virtual ~HttpClient() = default;

  Ticket send(const HttpRequest& request);

  /// Reads until the response is complete or is `enough`, or the connection ends.
  HttpResponse receive(Ticket ticket, const Condition& enough = nullptr);

  HttpResponse exchange(const HttpRequest& request) { return receive(send(request)); }

  /// Resets the stream of an HTTP/2 request, which then gets no response.
  void reset(Ticket ticket) { reset(responses_.at(ticket)); }

 private:
  /// `response` stays where it is, to be filled in by read_some().
  virtual void write(const HttpRequest& request, HttpResponse& response) = 0;

  /// HTTP/1.1 has no streams, and fails the test.
  virtual void reset(HttpResponse& response);

  /// False at the end of the connection.
  virtual bool read_some() = 0;

  std::deque<HttpResponse> responses_;
};

}  // namespace corvenna
