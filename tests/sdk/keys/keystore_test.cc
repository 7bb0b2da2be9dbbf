/*
 * Exercises the loading and first creation of an Ed25519 seed file. A test either prepares the
 * path itself or lets load_or_generate create the key, and then looks at the signer, the error and
 * what the directory holds, since a failed or raced creation must leave no extra file behind.
 */
#include "sdk/src/keys/keystore.h"

#include <sys/syscall.h>

#include <future>
#include <latch>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/support/async.h"
#include "tests/support/failing_syscall.h"
#include "tests/support/identities.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/system_reason.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class KeystoreTest : public testing::Test {
 protected:
  // The old file goes first, so neither its mode nor its content carries over from an earlier
  // round. The bytes are all 1, which makes a 32-byte file the seed of test_signer(1).
  void write_key(std::size_t length, mode_t mode) const {
    std::filesystem::remove(path);
    scratch.write(path.filename(), Bytes(length, '\x01'), mode);
  }

  IoError failure() const {
    const auto signer = Keystore::load_or_generate(path);
    // An unexpected success becomes an error with a telling message, because calling error() on a
    // result that holds a value is undefined.
    return signer ? IoError{.message = "no failure"} : signer.error();
  }

  void expect_invalid(std::string_view reason) const {
    const IoError error = failure();
    EXPECT_EQ(error.kind, IoError::Kind::InvalidData);
    EXPECT_EQ(error.message, fmt::format("keystore {}: {}", path.native(), reason));
  }

  const ScratchDirectory scratch;
  // Must stay below scratch, from which it is initialised.
  const Path path = scratch / "key.ed25519";
};

TEST_F(KeystoreTest, CreatesAPrivateKeyOnceAndKeepsIt) {
  // Loading alone creates nothing; a missing key is simply NotFound.
  EXPECT_EQ(Keystore::load(path).error().kind, IoError::Kind::NotFound);
  const CorvennaDid did = Keystore::load_or_generate(path).value().did();

  EXPECT_THAT(scratch.list(), ElementsAre("key.ed25519"));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(Keystore::load_or_generate(path).value().did(), did);
  EXPECT_NE(Keystore::load_or_generate(scratch / "other").value().did(), did);
}

TEST_F(KeystoreTest, LoadsTheSeedWhateverItsOwnerMayDoWithIt) {
  for (const mode_t mode : {0400, 0700}) {
    write_key(32, mode);
    EXPECT_EQ(Keystore::load(path).value().did(), test_signer(1).did());
  }
}

TEST_F(KeystoreTest, RefusesAKeyThatOthersMayUseBeforeLookingAtItsLength) {
  // The second row is wrong in both ways, 31 bytes and mode 0601, and must be reported for its
  // mode.
  for (const auto& [length, mode, shown] : {std::tuple(32, 0640, "0o640"), {31, 0601, "0o601"}}) {
    write_key(length, mode);
    expect_invalid(
        fmt::format("unsafe permissions {} — the key is group/world-accessible; run `chmod 600 {}`",
                    shown, path.native()));
  }
}

TEST_F(KeystoreTest, NeverReplacesAFileOfTheWrongLength) {
  write_key(0, 0600);
  // Resizing keeps the mode 0600, so the permission check passes and the length decides. The last
  // length is a tebibyte, which must be reported without reading that much into memory.
  for (const std::uint64_t length : {0UL, 31UL, 33UL, 1UL << 40}) {
    std::filesystem::resize_file(path, length);
    expect_invalid(fmt::format("expected a 32-byte Ed25519 seed, found {} bytes", length));
  }
}

TEST_F(KeystoreTest, FailsAtOnceOnWhatIsNoFile) {
  // A plain open of a FIFO for reading blocks until a writer comes, and here none does. The answer
  // must be a length of 0 instead of a hang.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  expect_invalid("expected a 32-byte Ed25519 seed, found 0 bytes");

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_THAT(failure().message, with_system_reason("keystore " + path.native() + ": "));

  std::filesystem::remove(path);
  // Nothing can be loaded through the dangling link, yet its name is taken, so creation fails with
  // "File exists" and leaves the link in place.
  std::filesystem::create_symlink("nowhere", path);
  EXPECT_EQ(failure().message, "File exists (os error 17)");
  EXPECT_THAT(scratch.list(), ElementsAre("key.ed25519"));

  EXPECT_EQ(Keystore::load_or_generate(scratch / "no/key").error().kind, IoError::Kind::NotFound);
}

TEST_F(KeystoreTest, AFailedCreationLeavesNothingInTheWayOfTheNext) {
  // Creation is broken in turn while drawing the seed, writing it and syncing it. As the directory
  // is empty after each round, the next one starts a creation of its own.
  for (const int call : {SYS_getrandom, SYS_write, SYS_fsync}) {
    IoError error;
    with_failing_syscall(call, EIO, [&] { error = failure(); });
    EXPECT_EQ(error.message, "Input/output error (os error 5)") << call;
    EXPECT_THAT(scratch.list(), IsEmpty()) << call;
  }
  EXPECT_TRUE(Keystore::load_or_generate(path));
}

TEST_F(KeystoreTest, SimultaneousFirstStartsAgreeOnOneKey) {
  constexpr int STARTS = 8;
  // Holds the eight threads back until the last has arrived, so that they enter load_or_generate
  // nearly together.
  std::latch ready(STARTS);
  std::vector<std::future<IoResult<CorvennaSigner>>> starts(STARTS);
  for (auto& start : starts) {
    start = std::async(std::launch::async, [&] {
      ready.arrive_and_wait();
      return Keystore::load_or_generate(path);
    });
  }
  for (auto& start : starts) {
    const auto signer = wait_for(std::move(start));
    ASSERT_TRUE(signer) << signer.error().message;
    // A start that loses the race must return the key that is on disk, not the one it may have
    // drawn itself.
    EXPECT_EQ(signer->did(), Keystore::load(path).value().did());
  }
  EXPECT_THAT(scratch.list(), ElementsAre("key.ed25519"));
}

}  // namespace
}  // namespace corvenna
