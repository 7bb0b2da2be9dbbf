#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "tests/support/child_process.h"

namespace corvenna {

/// Reads JSON that a test or the server wrote, which must be valid.
Json json_from(std::string_view text);

/// The real corvenna-mcp, with the means to speak MCP to it over its standard streams.
class ServerProcess : public ChildProcess {
 public:
  /// The program's path.
  static const Path PROGRAM;

  explicit ServerProcess(std::vector<std::string> arguments, const Environment& environment = {},
                         const Path& directory = {}, Errors errors = Errors::ToFile);

  /// Fails the test on a sanitizer's report, and shows standard error if the test has failed.
  ~ServerProcess();

  /// Makes the handshake and returns the result of `initialize`.
  Json initialize();

  /// Sends a request and returns its id.
  int send_request(std::string_view method, Json params = Json::object());
  int send_call(std::string_view tool, Json arguments);
  void cancel(int id);

  /// The next message.
  Json receive();

  /// Sends a request and returns the whole response, which must be the next message.
  Json request(std::string_view method, Json params = Json::object());

  /// Calls a tool with the JSON text `arguments` and returns its result.
  Json call(std::string_view tool, std::string_view arguments);

 private:
  void send(Json message);
  Json response_to(int id);

  int last_id_ = 0;
};

}  // namespace corvenna
