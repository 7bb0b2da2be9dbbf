/*
 * Checks which directory entries the store takes as envelopes, and what a failed or conflicting
 * insert leaves behind. Each test opens a store on a scratch directory of its own, then compares
 * the store's list or the directory itself with what is expected.
 */
#include "src/profile/file_delegation_store.h"

#include <sys/syscall.h>

#include <gmock/gmock.h>

#include "base/hex.h"
#include "tests/support/failing_syscall.h"
#include "tests/support/identities.h"
#include "tests/support/proto_text.h"
#include "tests/support/scratch_directory.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(FileDelegationStoreTest, LoadsOnlyRegularFilesWithHexadecimalNames) {
  const ScratchDirectory dir;
  // Each name is also its file's content, so an envelope tells where it came from. "abc" has an
  // odd number of digits, "zz" has no hexadecimal digit, and "03/04" makes "03" a directory.
  for (const char* name : {"00FF", "01", "0001", "abc", "zz", ".02.1.0.tmp", "03/04"}) {
    dir.write(name, name);
  }
  std::filesystem::create_symlink(dir / "01", dir / "05");
  ASSERT_EQ(::mkfifo((dir / "06").c_str(), 0600), 0);

  // The order is that of the cid bytes: 00 01, then 00 ff, then 01.
  EXPECT_THAT(FileDelegationStore::open(dir.path()).value()->envelopes(),
              ElementsAre(equals_proto(R"(cid: "\0\1" envelope: "0001")"),
                          equals_proto(R"(cid: "\0\xff" envelope: "00FF")"),
                          equals_proto(R"(cid: "\1" envelope: "01")")));
}

TEST(FileDelegationStoreTest, WhatDoesNotReachTheDiskIsNotStoredAndLeavesNothing) {
  const ScratchDirectory dir;
  const auto store = FileDelegationStore::open(dir.path()).value();
  with_failing_syscall(SYS_fsync, ENOSPC, [&] {
    EXPECT_EQ(store->insert(make_delegation(std::nullopt)).error().message,
              "No space left on device (os error 28)");
  });
  EXPECT_THAT(store->envelopes(), IsEmpty());
  EXPECT_THAT(dir.list(), IsEmpty());
}

TEST(FileDelegationStoreTest, JunkSparesAGrantThatAnotherProcessStored) {
  const ScratchDirectory dir;
  const auto store = FileDelegationStore::open(dir.path()).value();
  const auto good = make_delegation(std::nullopt);
  const Path file = dir.write(hex_encode(good.cid()), good.envelope());

  auto junk = make_delegation(std::nullopt, 1);
  // Puts another delegation under the good one's cid, and so under a file name that is already
  // taken.
  junk.set_cid(good.cid());
  EXPECT_TRUE(store->insert(junk));
  EXPECT_EQ(read_file(file), good.envelope());
}

}  // namespace
}  // namespace corvenna
