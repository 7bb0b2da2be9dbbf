#pragma once

#include "sdk/src/client/client.h"
#include "tests/support/async.h"
#include "tests/support/identities.h"
#include "tests/support/scripted_node.h"

namespace corvenna {

/// A client for the group "team" whose seed endpoint is a scripted node.
class ClientFixture : public AsyncTest {
 protected:
  ScriptedNode node;
  Transport transport{{node.address()}, RetryPolicy()};
  const CorvennaSigner signer = test_signer(1);
  const CorvennaDid audience = test_signer(2).did();
  CorvennaClient client{transport, signer, audience, CorvennaDid::group(7), "team"};
};

}  // namespace corvenna
