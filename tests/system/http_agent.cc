/*
 * Speaks MCP over one HTTP connection at a time. The constructor connects and initializes, and
 * keeps the session id that later requests carry, even over a new connection. A call is sent for a
 * ticket, and its result is fetched with that ticket, so several calls can be open at once.
 */
#include "tests/system/http_agent.h"

#include "tests/support/server_process.h"

namespace corvenna {

HttpAgent::HttpAgent(std::uint16_t port, HttpVersion version) : port_(port), version_(version) {
  reconnect();
  const HttpRequest initialize = request("POST", R"({"jsonrpc": "2.0", "id": 0,
      "method": "initialize", "params": {"protocolVersion": "2025-11-25"}})");
  // Throws if the server gave no session id.
  session_ = connection_->exchange(initialize).fields.at("mcp-session-id");
}

HttpRequest HttpAgent::request(std::string method, std::string body) const {
  return HttpRequest::mcp(std::move(method), session_, std::move(body));
}

HttpRequest HttpAgent::call_request(std::string_view tool, Json arguments) {
  Json params = json_object({{"name", tool}, {"arguments", std::move(arguments)}});
  return request("POST", to_compact_json(json_object({{"jsonrpc", "2.0"},
                                                      {"id", ++last_id_},
                                                      {"method", "tools/call"},
                                                      {"params", std::move(params)}})));
}

HttpAgent::Ticket HttpAgent::start_call(std::string_view tool, Json arguments) {
  return connection_->send(call_request(tool, std::move(arguments)));
}

Json HttpAgent::result(Ticket ticket) {
  // A JSON-RPC error has no "result" and throws here, while a tool's own failure is returned with
  // "isError" set.
  return json_from(connection_->receive(ticket).event_data()).at("result");
}

Json HttpAgent::call(std::string_view tool, Json arguments) {
  return result(start_call(tool, std::move(arguments)));
}

}  // namespace corvenna
