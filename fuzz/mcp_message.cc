// One message of an agent, down through the argument records and the tools' own checks.

#include <optional>

#include "fuzz/target.h"
#include "fuzz/vanished_profile.h"
#include "mcp/session.h"
#include "src/server/server.h"

namespace corvenna {

// Completes a handshake on a new session, gives it the input as the next message and checks the
// answer. The server and the context are kept between inputs. A request must get its own id back,
// and an internal error counts as a failure.
void fuzz(BytesView input) {
  static McpServer server = McpServer::with_allowed_roots(vanished_profile(), "", {}).value();
  static asio::io_context context;

  mcp::Session session(server, asio::make_strand(context));
  // This revision is the one that takes batches.
  constexpr auto HANDSHAKE =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})";
  session.receive(
             mcp::parse_payload(HANDSHAKE, session.batches()), [](std::string) {}, nullptr)
      .value();

  mcp::Payload payload = mcp::parse_payload(input, session.batches());
  const auto* request = payload.single<mcp::Request>();
  // Taken now, because the payload that `request` points into is moved away below.
  const std::optional id = request != nullptr ? std::optional(request->id) : std::nullopt;

  std::optional<std::string> answer;
  session.receive(
             std::move(payload), [&](std::string text) { answer = std::move(text); }, nullptr)
      .value();
  // The last run() left the context stopped, and without a restart the next would return without
  // doing any work.
  context.restart();
  context.run();

  require(answer && !answer->contains('\n'));
  if (answer->empty()) return require(!id);
  const Json response = parse_json(*answer).value();
  // Without a single request, a non-empty answer only has to be valid JSON on one line.
  if (!id) return;
  require(to_compact_json(response.at("id")) == id);
  require(response.contains("result") || response.at("error").at("code") != -32603);
}

}  // namespace corvenna
