/*
 * Lowers the file size limit of the running server, and checks that a failed write is reported,
 * leaves no partial file and does no lasting harm. Each test then repeats the refused work without
 * the limit.
 */
#include "tests/system/system_fixture.h"

// A limit on the size of files stands in for the disk: a write takes what fits, and the next fails.

namespace corvenna {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class FullDiskTest : public SystemFixture {
 protected:
  FullDiskTest() { node.always_reply(v1::PutDelegationsResponse()); }

  static void expect_no_room(const Json& result) {
    EXPECT_EQ(result.at("isError"), true);
    EXPECT_THAT(result.at("structuredContent").at("message").get<std::string>(),
                testing::HasSubstr("File too large"));
  }
};

TEST_F(FullDiskTest, StagingFailsAndLeavesNothing) {
  {
    // The limit is 1.5 MiB, so an upload of 2 MiB fails part of the way through its file.
    const ScopedLimit full(server->pid(), RLIMIT_FSIZE, 3 * MIB / 2);
    start_upload(2 * MIB);
    // The answer is awaited inside the block, so that the limit holds until the write has failed.
    expect_no_room(server->receive().at("result"));
  }
  EXPECT_THAT(staging.list(), IsEmpty());
  EXPECT_EQ(node.call_count(), 0);

  start_upload(2 * MIB);
  EXPECT_EQ(server->receive().at("result").at("isError"), false);
}

TEST_F(FullDiskTest, StoringFailsLeavesNothingAndSparesWhatWasStored) {
  const Path directory = "profiles/default/delegations";
  const auto kept = make_delegation(CorvennaDid::group(1));
  const auto refused = make_delegation(CorvennaDid::group(2));
  EXPECT_EQ(call("push_delegations", pushing(kept)).at("isError"), false);
  {
    // Half an envelope fits, so storing either grant breaks off in the middle.
    const ScopedLimit full(server->pid(), RLIMIT_FSIZE, kept.envelope().size() / 2);
    expect_no_room(call("push_delegations", pushing(refused)));
    // The grant is already stored, and the failed attempt to store it again must leave its file
    // whole, as the comparison below checks.
    expect_no_room(call("push_delegations", pushing(kept)));
  }
  const auto names = config.list(directory);
  ASSERT_THAT(names, SizeIs(1));
  EXPECT_EQ(read_file(config / directory / names[0]), kept.envelope());
  expect_answer(server->call("push_delegations", "{}"), R"({"pushed": 1, "stored_cids": []})");

  EXPECT_EQ(call("push_delegations", pushing(refused)).at("isError"), false);
  EXPECT_THAT(config.list(directory), SizeIs(2));
}

}  // namespace
}  // namespace corvenna
