#include <csignal>
#include <map>
#include <random>
#include <thread>

#include "sdk/src/keys/keystore.h"
#include "tests/system/system_fixture.h"

namespace corvenna {
namespace {

using std::chrono::microseconds;
using testing::HasSubstr;

class CrashTest : public SystemFixture {
 protected:
  /// The moments spread over every scale up to some milliseconds, since disks differ as much.
  void kill_soon(ChildProcess& process) {
    const int longest = 1 << std::uniform_int_distribution(4, 13)(random_);
    std::this_thread::sleep_for(microseconds(std::uniform_int_distribution(0, longest)(random_)));
    process.kill(SIGKILL);
    EXPECT_EQ(process.wait(), 128 + SIGKILL);
  }

  /// The envelopes that the server holds, by their CIDs.
  std::map<Bytes, Bytes> held_delegations() {
    EXPECT_EQ(server->call("push_delegations", "{}").at("isError"), false);
    const auto request = node.last_call().request<v1::PutDelegationsRequest>();
    std::map<Bytes, Bytes> held;
    for (const auto& delegation : request.delegations()) {
      held[delegation.cid()] = delegation.envelope();
    }
    return held;
  }

 private:
  std::mt19937 random_{std::random_device()()};
};

TEST_F(CrashTest, AFirstStartThatIsKilledLeavesAWholeKeyOrNone) {
  for (int round = 0; round < 20; ++round) {
    const ScratchDirectory fresh;
    const Path key_file = fresh / "profiles/default/key.ed25519";
    ServerProcess killed({"--config-dir", fresh.path()});
    // eventually() would sleep through all that is of interest.
    const auto deadline = std::chrono::steady_clock::now() + TEST_TIMEOUT;
    while (!exists(key_file.parent_path())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::yield();
    }
    kill_soon(killed);
    const auto key = read_file(key_file);

    ServerProcess next({"--config-dir", fresh.path()});
    next.initialize();
    if (key) EXPECT_EQ(read_file(key_file), *key);
    EXPECT_THAT(next.errors(), HasSubstr(to_string(Keystore::load(key_file).value().did())));
    // If the first got as far as to name its identity, that is the one for good.
    const std::string said = killed.errors();
    EXPECT_THAT(next.errors(), testing::StartsWith(said.substr(0, said.find('\n'))));
  }
}

TEST_F(CrashTest, EveryAcknowledgedGrantOutlivesAKill) {
  std::map<Bytes, Bytes> sent;
  std::vector<Bytes> acknowledged;
  for (int round = 0; round < 10; ++round) {
    node.always_reply(v1::PutDelegationsResponse());
    std::map<int, Bytes> cids;
    const auto push = [&](int serial) {
      const auto delegation = make_delegation(CorvennaDid::group(1), serial);
      sent[delegation.cid()] = delegation.envelope();
      cids[server->send_call("push_delegations", pushing(delegation))] = delegation.cid();
    };
    const auto acknowledge = [&](const Json& response) {
      EXPECT_EQ(response.at("result").at("isError"), false) << response;
      acknowledged.push_back(cids.at(response.at("id").get<int>()));
    };

    const int first = static_cast<int>(sent.size());
    push(first);
    acknowledge(server->receive());
    // Storing a grant again must not put it at risk either.
    for (int serial = 1; serial <= 12; ++serial) push(serial % 3 == 0 ? first : first + serial);
    kill_soon(*server);
    while (const auto line = server->read_line()) acknowledge(json_from(*line));

    // A new node, so that no call of the killed server can arrive after the next one's.
    node.stop();
    node.start();
    restart();
    EXPECT_THAT(server->errors(), HasSubstr(to_string(test_signer(1).did())));
    const auto held = held_delegations();
    for (const Bytes& cid : acknowledged) ASSERT_TRUE(held.contains(cid));
    for (const auto& [cid, envelope] : held) ASSERT_EQ(envelope, sent.at(cid));
  }
}

}  // namespace
}  // namespace corvenna
