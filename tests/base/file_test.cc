/*
 * Checks that file errors come back as values, and that a temporary file replaces its target in
 * one piece or not at all. Each test works in a scratch directory of its own.
 */
#include "base/file.h"

#include <sys/syscall.h>

#include <gmock/gmock.h>

#include "base/temporary_file.h"
#include "tests/support/failing_syscall.h"
#include "tests/support/scratch_directory.h"

namespace corvenna {
namespace {

using testing::ElementsAre;

TEST(FileTest, NeverCutsAPathShortAtANul) {
  const ScratchDirectory scratch;
  const Path path = scratch.write("a", "secret");
  // System calls take a path up to its first NUL and would open "a" here. That file exists, so a
  // shortened path would read it without any error.
  EXPECT_EQ(read_file(path.native() + '\0' + "b").error().kind, IoError::Kind::InvalidInput);
}

TEST(FileTest, AFileLargerThanMemoryIsAnError) {
  const ScratchDirectory scratch;
  const Path path = scratch.write("sparse", "");
  // The file claims 4 TiB but is sparse, so it needs hardly any disk space.
  std::filesystem::resize_file(path, std::uint64_t{1} << 42);
  EXPECT_EQ(read_file(path).error().message, "Cannot allocate memory (os error 12)");
}

TEST(TemporaryFileTest, PublishesWholeOrLeavesNothing) {
  const ScratchDirectory scratch;
  const Path target = scratch.write("target", "old");
  const auto written = [&] {
    // Each use below drops its temporary file at the end of its statement. The final listing shows
    // that an unpublished one is removed then, and the fixed name can be used again.
    auto temporary = TemporaryFile::create_unique(scratch / ".tmp").value();
    EXPECT_TRUE(temporary.file().write_all("new"));
    return temporary;
  };

  EXPECT_EQ(written().publish_new(target).error().kind, IoError::Kind::AlreadyExists);
  // A failed fsync must stop the publishing before the target is replaced, hence the old content
  // afterwards.
  with_failing_syscall(SYS_fsync, EIO, [&] { EXPECT_FALSE(written().publish(target)); });
  EXPECT_EQ(read_file(target), "old");

  EXPECT_TRUE(written().publish(target));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_THAT(scratch.list(), ElementsAre("target"));
}

}  // namespace
}  // namespace corvenna
