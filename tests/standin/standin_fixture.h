/*
 * Starts the node program for each test and connects a client to it. Members are built in
 * declaration order, which matters: the announcement line is read first, then split at its first
 * space into the address for the transport and the audience for the clients.
 */
#pragma once

#include <string>

#include "sdk/src/client/client.h"
#include "tests/support/async.h"
#include "tests/support/identities.h"
#include "tests/support/proto_text.h"
#include "tests/support/server_process.h"

namespace corvenna {

/// The real corvenna-standin, and a client for its group "team".
class StandinFixture : public AsyncTest {
 protected:
  ~StandinFixture() override {
    // Closing the input lets the node finish; an exit code other than 0 fails the test and prints
    // its errors.
    node.close_input();
    EXPECT_EQ(node.wait(), 0) << node.errors();
  }

  CorvennaClient client_for(const std::string& group_id) {
    return {transport, signer, audience, CorvennaDid::group_named(group_id), group_id};
  }

  /// The code with which `call` ends.
  template <class Response>
  StatusCode code_of(Call<Response> call) {
    const auto outcome = run(std::move(call));
    if (outcome) return StatusCode::Ok;
    // A failure that carries no status counts as `Unknown`.
    return outcome.error().status() ? outcome.error().status()->code : StatusCode::Unknown;
  }

  ChildProcess node{{ServerProcess::PROGRAM.parent_path() / "corvenna-standin"}};
  const std::string announcement = node.read_line().value();
  const std::string address = announcement.substr(0, announcement.find(' '));
  const CorvennaDid audience = CorvennaDid::parse(announcement.substr(address.size() + 1)).value();

  Transport transport{{address}, RetryPolicy()};
  const CorvennaSigner signer = test_signer(1);
  CorvennaClient client = client_for("team");
};

}  // namespace corvenna
