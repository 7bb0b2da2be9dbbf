/*
 * Checks that local files open only beneath the configured roots, whatever route a path takes. The
 * first fixture calls the roots directly, with one sibling directory that belongs to no root, and
 * turns each outcome into a string: the content or the refusal. The last test goes through the
 * server's tool instead.
 */
#include "src/tools/files.h"

#include "tests/support/tool_fixture.h"

namespace corvenna {
namespace {

namespace fs = std::filesystem;

class AllowedRootsTest : public testing::Test {
 protected:
  AllowedRootsTest() {
    scratch.write("data/deep/inside", "inside");
    // This name begins with that of the root "data", so comparing paths as bare strings would let
    // it in.
    scratch.write("data-private/secret", "secret");
    scratch.write("second/other", "other");
    // The files are written first because a root must be an existing directory when it is
    // configured.
    roots = AllowedRoots::create(std::array{scratch / "data", scratch / "second"}).value();
  }

  /// The content of the file, or the refusal with the scratch directory left out.
  std::string read(const std::string& name) const {
    const auto file = roots.open(scratch.path().native() + '/' + name);
    if (file) return file->read_all().value();
    std::string message = file.error();
    // Cuts out the scratch path and the slash after it, so "local file S/data/none" becomes "local
    // file data/none" for a scratch path S. The message has to contain that path, since erase
    // throws when find has found nothing.
    return message.erase(message.find(scratch.path()), scratch.path().native().size() + 1);
  }

  const ScratchDirectory scratch;
  AllowedRoots roots;
};

TEST_F(AllowedRootsTest, OpensOnlyRegularFilesThatReallyLieBeneathARoot) {
  // The target lies beneath the other root, so this link may be followed. The next two lead to the
  // sibling that is no root.
  fs::create_symlink("../second/other", scratch / "data/to-other");
  fs::create_symlink("../data-private/secret", scratch / "data/to-secret");
  fs::create_directory_symlink("../data-private", scratch / "data/to-private");
  ASSERT_EQ(::mkfifo((scratch / "data/pipe").c_str(), 0600), 0);

  EXPECT_EQ(read("data/deep/inside"), "inside");
  // Passing through a directory outside the roots does no harm, as it is the resolved path that
  // counts.
  EXPECT_EQ(read("data-private/../data/./deep//inside"), "inside");
  EXPECT_EQ(read("data/to-other"), "other");
  for (const std::string escape : {"data-private/secret", "data/../data-private/secret",
                                   "data/to-secret", "data/to-private/secret", "data/.."}) {
    EXPECT_EQ(read(escape), "local file " + escape + " is outside every configured allowed root");
  }
  EXPECT_EQ(read("data/"), "local file data/ names an allowed root");
  EXPECT_EQ(read("data/deep"), "local file data/deep is not a regular file");
  EXPECT_EQ(read("data/pipe"), "local file data/pipe is not a regular file");
  EXPECT_EQ(read("data/none"),
            "canonicalizing local file data/none: No such file or directory (os error 2)");
}

TEST_F(AllowedRootsTest, FollowsNoLinkOnTheWayDownFromTheRoot) {
  // The path resolves through a harmless new directory, while the root that was opened holds a
  // link in its place: what a swap between the check and the opening would bring about.
  fs::rename(scratch / "data", scratch / "moved");
  // Here a link stands in the middle of the path, and on the next line at its end; opening must
  // refuse both.
  fs::create_directory_symlink(scratch / "data-private", scratch / "moved/folder");
  fs::create_symlink(scratch / "data-private/secret", scratch / "moved/file");
  // The decoys let the path resolve beneath the root's name, so that the refusal can only come
  // from the opening step.
  scratch.write("data/folder/secret", "decoy");
  scratch.write("data/file", "decoy");

  for (const std::string name : {"data/folder/secret", "data/file"}) {
    EXPECT_THAT(read(name),
                testing::StartsWith("opening local file " + name + " beneath its allowed root: "));
  }
}

TEST_F(AllowedRootsTest, WithoutRootsNothingOpens) {
  EXPECT_EQ(AllowedRoots().open(scratch / "data/deep/inside").error(),
            "local file inputs require at least one configured allowed root");
}

using LocalFileTest = ToolFixture;

TEST_F(LocalFileTest, RefusesANulInThePathAndAFileTooLargeToHold) {
  const auto proving = [](const std::string& path) {
    return to_compact_json(
        json_object({{"group_id", "g"}, {"media_class", "binary"}, {"file_path", path}}));
  };
  const std::string huge = root.write("huge", "");
  // This makes the file 4 TiB long without writing any data, far more than can be held in memory.
  fs::resize_file(huge, std::uint64_t{1} << 42);
  // The part before the NUL names a file that exists, so a path cut short there would open it. The
  // NUL is added as a character because a literal would end at it.
  const std::string with_nul = root.write("file", "x").native() + '\0' + ".txt";
  expect_refusals({
      {"prove_possession", proving(with_nul),
       "canonicalizing local file " + with_nul + ": path contains a NUL byte"},
      {"prove_possession", proving(huge),
       "reading local file \"" + huge + "\": Cannot allocate memory (os error 12)"},
  });
}

}  // namespace
}  // namespace corvenna
