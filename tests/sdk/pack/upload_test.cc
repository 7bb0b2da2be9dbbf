/*
 * Sends packs to a scripted node and checks both the chunks that arrive and the staged copy on
 * disk. The artefact is first copied to a file under TMPDIR, from which a retry can send the bytes
 * again. The fixture therefore points TMPDIR at a directory of its own, which must be empty again
 * when a test ends.
 */
#include "sdk/src/pack/upload.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "tests/support/client_fixture.h"
#include "tests/support/proto_text.h"
#include "tests/support/scratch_directory.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::SizeIs;

/// Has files staged in a directory of the test's own, and then gives back TMPDIR as it was, set or
/// not. Must come before any thread is started.
struct PrivateStaging {
  // The members are initialised before this body runs, so outer already holds the old value when
  // it is replaced.
  PrivateStaging() { ::setenv("TMPDIR", staging.path().c_str(), 1); }
  ~PrivateStaging() {
    if (outer) {
      ::setenv("TMPDIR", outer->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  // An unset variable gives nullopt, which is not the same as one set to an empty text; the
  // destructor needs the difference to restore either.
  const std::optional<std::string> outer = [] {
    const char* directory = std::getenv("TMPDIR");
    return directory != nullptr ? std::optional<std::string>(directory) : std::nullopt;
  }();
  const ScratchDirectory sources;
  const ScratchDirectory staging;
};

// The order of the bases matters: PrivateStaging is built before ClientFixture and destroyed after
// it, so the environment does not change while the client's threads may read it.
class PackUploadTest : public PrivateStaging, public ClientFixture {
 protected:
  void TearDown() override { EXPECT_THAT(staging.list(), IsEmpty()); }

  FileDescriptor artefact(BytesView content) const {
    return FileDescriptor::open(sources.write("pack", content), O_RDONLY).value();
  }

  Call<v1::PackInspection> inspect(BytesView content, InspectPackOptions options = {}) const {
    return pack::inspect_pack_from(client, artefact(content), std::move(options));
  }
};

TEST_F(PackUploadTest, SendsTheHeaderThenTheBytesOnEveryAttempt) {
  node.fail(rate_limited(0));
  node.reply(parse_proto<v1::InstalledPack>("title: 'birds'"));
  // Limits 2 to 7 carry their own numbers, so a swapped pair would show. max_bytes is 5, just the
  // length of the artefact, which is still allowed.
  const InstallPackOptions options{{"op", "other", 5, 2, 3, 4, 5, 6, 7, /*chunk_size=*/3}, "cid"};
  EXPECT_EQ(run(pack::install_pack_from(client, artefact("abcde"), options)).value().title(),
            "birds");

  ASSERT_THAT(node.calls(), SizeIs(2));
  for (const ReceivedCall& call : node.calls()) {
    // Five bytes cut by three make a header, "abc" at offset 0 and "de" at offset 3. The zero
    // offset is a default and so is left out of the expected text.
    ASSERT_THAT(call.requests, SizeIs(3));
    EXPECT_THAT(call.request<v1::PackChunk>(0), equals_proto(R"(
        operation_id: "op"
        header { operation_id: "op"
                 install { pack_cid: "cid" group_id: "other" max_bytes: 5 limit_2: 2 limit_3: 3
                           limit_4: 4 limit_5: 5 limit_6: 6 limit_7: 7 } })"));
    EXPECT_THAT(call.request<v1::PackChunk>(1), equals_proto("operation_id: 'op' data: 'abc'"));
    EXPECT_THAT(call.request<v1::PackChunk>(2),
                equals_proto("operation_id: 'op' data: 'de' offset: 3 last: true"));
    EXPECT_THAT(call.signed_invocation().arguments,
                ElementsAre(InvocationArg::text("group_id", "other"),
                            InvocationArg::bytes("pack_cid", "cid")));
  }
}

TEST_F(PackUploadTest, CutsArtefactsOfEverySize) {
  node.always_reply(v1::PackInspection());
  // An empty artefact still needs one chunk to carry the last flag, and a chunk size of 0 cuts two
  // bytes into two chunks. Sizes are capped at 65536: that many bytes fit in one chunk, but 131073
  // = 2 * 65536 + 1 take three, although a million was asked for.
  const struct {
    std::size_t length, chunk_size, chunks;
  } cases[] = {
      {0, 10, 1}, {2, 0, 2}, {65536, 65536, 1}, {131073, 1'000'000, 3}, {2'500'000, 50'000, 50}};
  for (const auto& [length, chunk_size, chunks] : cases) {
    // The pattern repeats after 251 bytes, which does not divide the chunk sizes: the chunk at
    // 65536 begins with byte 25, so a misplaced one would show.
    Bytes content;
    while (content.size() < length) content += static_cast<char>(content.size() % 251);
    ASSERT_TRUE(run(inspect(content, {.chunk_size = chunk_size})));

    const ReceivedCall call = node.last_call();
    ASSERT_THAT(call.requests, SizeIs(1 + chunks)) << length;
    Bytes received;
    for (std::size_t i = 1; i <= chunks; ++i) {
      const auto chunk = call.request<v1::PackChunk>(i);
      EXPECT_EQ(chunk.offset(), received.size());
      EXPECT_EQ(chunk.last(), i == chunks);
      received += chunk.data();
    }
    // Compared as a bool, so that a failure does not print megabytes.
    EXPECT_TRUE(received == content) << length;
  }
}

TEST_F(PackUploadTest, RefusesAnOversizedArtefactWithoutReadingItAll) {
  FileDescriptor reader = artefact("0123456789");
  // A duplicate shares its file position with the original and thus tells how far the upload has
  // read. Five of the ten bytes are gone: the four allowed and one more, which proves the excess.
  const FileDescriptor same_position(::dup(reader.get()));
  const auto outcome = run(pack::inspect_pack_from(client, std::move(reader), {.max_bytes = 4}));
  EXPECT_EQ(to_string(outcome.error()), "pack stream exceeds max_bytes 4");
  EXPECT_EQ(same_position.read_all(), "56789");
  EXPECT_EQ(node.call_count(), 0);
}

TEST_F(PackUploadTest, AStagedFileThatCannotBeReadCancelsTheCall) {
  node.hold();
  node.always_reply(v1::PackInspection());
  auto outcome = runtime.start(inspect("0123456789"));
  const NodeCall first_attempt = node.held_call();
  // The first attempt is held while the staged copy shrinks from ten bytes to four. The rate limit
  // then brings on a retry, which meets the early end; the waiting reply must not hide that.
  std::filesystem::resize_file(staging / staging.list().at(0), 4);
  first_attempt.finish(rate_limited(0));

  const SdkError error = wait_for(std::move(outcome)).error();
  EXPECT_EQ(error.kind(), SdkError::Local);
  EXPECT_EQ(to_string(error), "I/O error: unexpected end of file");
}

TEST_F(PackUploadTest, StagesPrivatelyAndCleansUpWhenAborted) {
  node.hold();
  // The closure has a name because the coroutine reaches its captures through it, and it must
  // outlive the task.
  const auto upload = [&]() -> Task<> { static_cast<void>(co_await inspect("secret")); };
  const TaskHandle task = spawn_on(runtime.make_strand(), upload());
  const NodeCall call = node.held_call();
  ASSERT_THAT(staging.list(), ElementsAre(MatchesRegex("corvenna-sdk-pack-stream-[A-Za-z0-9]{6}")));
  EXPECT_EQ(std::filesystem::status(staging / staging.list()[0]).permissions(),
            std::filesystem::perms(0600));

  task.abort();
  EXPECT_TRUE(call.wait_until_cancelled());
  // An abort is not waited for, so the staged file may vanish a little later.
  EXPECT_TRUE(eventually([&] { return staging.list().empty(); }));
}

}  // namespace
}  // namespace corvenna
