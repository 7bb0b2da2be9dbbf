#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "sdk/src/ucan/invocation.h"
#include "tests/support/async.h"
#include "tests/support/identities.h"
#include "tests/support/proto_text.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_node.h"
#include "tests/support/server_process.h"

namespace corvenna {

/// One tool call that makes one remote call, from the agent to the node and back.
struct Exchange {
  std::string tool;
  std::string arguments;  ///< JSON.
  std::string method;     ///< "MemoryService/ListGoals"
  std::string command;
  std::vector<InvocationArg> signed_cids;  ///< What is signed besides the group id.
  std::string request;                     ///< What the node must get first, as protobuf text.
  std::string reply;                       ///< What it answers, as protobuf text.
  std::string answer;                      ///< What the agent must get, as JSON in any layout.
};

/// A tool call that must fail as "invalid_args" without a remote call.
struct Refusal {
  std::string tool;
  std::string arguments;
  std::string message;
};

/// The real server, past its handshake, in front of a scripted node. Its identity is
/// test_signer(1), its one allowed root `root`, and its temporary directory `staging`.
class ToolFixture : public testing::Test {
 protected:
  ToolFixture();

  /// Ends the server, if one is running, and starts another on the same profile.
  void restart();

  /// As restart(), with `arguments` in place of the endpoint, and without the handshake.
  void launch(std::vector<std::string> arguments,
              ChildProcess::Errors errors = ChildProcess::Errors::ToFile);

  void expect_exchanges(std::initializer_list<Exchange> exchanges);
  void expect_refusals(std::initializer_list<Refusal> refusals);

  /// Checks both the text and the structured content of a tool's result.
  static void expect_answer(const Json& result, std::string_view answer);
  static void expect_error(const Json& result, std::string_view code, std::string_view message);

  ScriptedNode node;
  const ScratchDirectory config;
  const ScratchDirectory root;
  const ScratchDirectory staging;
  std::optional<ServerProcess> server;

 private:
  void expect_exchange(const Exchange& exchange);
};

}  // namespace corvenna
