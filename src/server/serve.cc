/*
 * Announces each way of serving, then hands over to the MCP layer. The tasks keep only a reference
 * to the server, which must therefore outlive them.
 */
#include "src/server/serve.h"

#include <fmt/ostream.h>

#include "mcp/http/server.h"
#include "mcp/stdio.h"
#include "src/diagnostic.h"

namespace corvenna {

Task<IoResult<void>> serve_stdio(McpServer& server) {
  diagnostic("serving stdio");
  auto served = co_await mcp::serve_stdio(server);
  // The MCP layer reports a plain text here, which becomes the message of an IoError.
  if (!served) co_return std::unexpected(IoError{.message = std::move(served).error()});
  co_return IoResult<void>();
}

Task<IoResult<void>> serve_http(McpServer& server, asio::ip::tcp::endpoint address) {
  diagnostic(fmt::format("serving streamable-HTTP on {}", fmt::streamed(address)));
  co_return co_await mcp::serve_http(server, address);
}

}  // namespace corvenna
