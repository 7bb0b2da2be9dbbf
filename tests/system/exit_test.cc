/*
 * Ends the server while a subscription, calls, a retry and uploads are all unfinished. SetUp()
 * brings it into that state step by step and collects the open calls; each test then ends it in
 * one way and checks that it left no staged file and no open call.
 */
#include "tests/system/system_fixture.h"

namespace corvenna {
namespace {

/// The server is in the middle of everything, and its node will never answer.
class ExitTest : public SystemFixture {
 protected:
  void SetUp() override {
    open_calls.push_back(subscribe(0));

    node.hold(ScriptedNode::When::AtOnce);
    start_upload(16 * MIB);
    open_calls.push_back(node.held_call());

    node.fail(rate_limited(5000));
    node.always_hold();
    for (int count = 0; count < 100; ++count) start_upsert("stalled");
    // One of the hundred upserts meets the failure above, so 99 are held, counted from 1 to 99.
    for (int count = 1; count < 100; ++count) open_calls.push_back(node.held_call());
    server->send_call("subscribe", watching());
    open_calls.push_back(node.held_call());

    start_upload(256 * MIB);
    ASSERT_TRUE(eventually([&] { return staging.list().size() == 2; }));
  }

  void expect_nothing_left() {
    EXPECT_THAT(staging.list(), testing::IsEmpty());
    for (const NodeCall& open : open_calls) ASSERT_TRUE(open.wait_until_cancelled());
  }

  std::vector<NodeCall> open_calls;
};

TEST_F(ExitTest, AtTheEndOfInput) {
  expect_silent_exit();
  expect_nothing_left();
}

TEST_F(ExitTest, WhenTheHostDies) {
  server->close_output();
  // Output is closed first, so that the server already has no reader when its input ends.
  server->close_input();
  EXPECT_EQ(server->wait(), 0);
  expect_nothing_left();
}

}  // namespace
}  // namespace corvenna
