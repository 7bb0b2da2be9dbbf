/*
 * Runs the program from start to exit with different arguments, environments and files, and
 * compares its exit status, its output and what it says on standard error. Since the input is
 * closed at once, a run that gets as far as serving ends for want of a handshake. The cases cover
 * the command line, the choice of configuration directory, the creation of a profile and the
 * refusal of unusable files or settings.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/support/scratch_directory.h"
#include "tests/support/server_process.h"

namespace corvenna {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

/// Of the seed that is 32 times the byte 1, by Python's cryptography package.
constexpr auto DID = "did:key:z6Mkon3Necd6NkkyfoGoHxid2znGc59LU3K7mubaRcFbLfLX";

class StartUpTest : public testing::Test {
 protected:
  struct Ended {
    int status;
    std::string output;
    std::string errors;
  };

  /// Runs the program in the scratch directory, with empty input and no home.
  Ended run(std::vector<std::string> arguments, ChildProcess::Environment environment = {}) const {
    // Inserting keeps entries that are already there, so a HOME or XDG_CONFIG_HOME given by the
    // caller wins over its removal here.
    environment.insert({{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}});
    ServerProcess process(std::move(arguments), environment, scratch.path());
    process.close_input();
    // The elements of a braced list are evaluated from left to right, so the process has ended
    // before its output and errors are collected.
    return {process.wait(), process.read_rest(), process.errors()};
  }

  // All runs of one test share this directory, so files left by one run are there for the next.
  const ScratchDirectory scratch;
};

TEST_F(StartUpTest, PrintsVersionAndUsageWithoutTouchingAFile) {
  const Ended version = run({});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "corvenna-mcp 0.1.0\n");
  // Help wins over mistakes around it: "-h" stands where the value of --profile belongs, and
  // --nonsense is unknown.
  for (const Ended& help : {run({"--profile", "-h"}), run({"--nonsense", "--help"})}) {
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, StartsWith("corvenna-mcp\n\nUSAGE:\n"));
    EXPECT_EQ(help.output.size(), 661);
    EXPECT_EQ(help.errors, "");
  }
  EXPECT_THAT(scratch.list(), IsEmpty());
}

TEST_F(StartUpTest, RejectsABadCommandLine) {
  // A value must be an argument of its own, so "--profile=work" is unknown as a whole. In the
  // second case "a" is the profile, which leaves "b" over.
  std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--profile=work"}, "unknown argument '--profile=work'"},
      {{"--profile", "a", "b"}, "unknown argument 'b'"},
      {{"\xFF"}, "unknown argument '\xFF'"},
      {{"--profile", "a", "--allow-root"}, "--allow-root requires a value"},
  };
  // In turn: a host name, no port, an empty port, one more than the highest port 65535, a signed
  // port, a shortened IPv4 address, IPv6 without brackets, IPv4 within them, and nothing.
  for (const char* address : {"localhost:80", "127.0.0.1", "127.0.0.1:", "127.0.0.1:65536",
                              "127.0.0.1:+1", "127.1:80", "::1:80", "[127.0.0.1]:80", ""}) {
    cases.push_back(
        {{"--http", address},
         fmt::format(R"(invalid --http address "{}": invalid socket address syntax)", address)});
  }
  for (const auto& [arguments, message] : cases) {
    const Ended ended = run(arguments);
    // Mistakes on the command line end with status 2, while the failures in the later tests end
    // with 1.
    EXPECT_EQ(ended.status, 2) << message;
    EXPECT_EQ(ended.errors,
              "corvenna-mcp: " + message + "\nTry 'corvenna-mcp --help' for usage.\n");
  }
}

TEST_F(StartUpTest, AnnouncesItselfAndFailsWithoutAHandshake) {
  // This seed is the one that DID belongs to, which makes the announced identity predictable. The
  // quote in the profile's name must be escaped where the name is quoted, but not in the path.
  scratch.write("c/profiles/a\"b/key.ed25519", Bytes(32, 1));
  // The last --profile counts, so "first" must not show up in the messages.
  const Ended ended = run({"--profile", "first", "--config-dir", "c", "--profile", "a\"b"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.output, "");
  EXPECT_EQ(ended.errors,
            fmt::format("corvenna-mcp: profile \"a\\\"b\" ({}) at c/profiles/a\"b\n", DID) +
                "corvenna-mcp: no --endpoint configured; live tool calls will fail "
                "(tools/list works offline)\n"
                "corvenna-mcp: serving stdio\n"
                "corvenna-mcp: connection closed: initialize request\n");
}

TEST_F(StartUpTest, FindsTheConfigurationDirectoryAndCreatesTheProfile) {
  // XDG_CONFIG_HOME comes first, but an empty value or the lone byte 0xFF is passed over for HOME.
  // An empty HOME gives a path relative to the working directory, and a missing one counts as ".".
  const std::pair<ChildProcess::Environment, std::string> cases[] = {
      {{{"XDG_CONFIG_HOME", "x/"}, {"HOME", "h"}}, "x/corvenna-mcp"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "h"}}, "h/.config/corvenna-mcp"},
      {{{"XDG_CONFIG_HOME", "\xFF"}, {"HOME", ""}}, ".config/corvenna-mcp"},
      {{}, "./.config/corvenna-mcp"},
  };
  for (const auto& [environment, directory] : cases) {
    const std::string profile = directory + "/profiles/\xFF";
    EXPECT_THAT(run({"--profile", "\xFF"}, environment).errors,
                HasSubstr(") at " + profile + "\n"));
    EXPECT_THAT(scratch.list(profile), ElementsAre("delegations", "key.ed25519"));
  }
}

TEST_F(StartUpTest, StopsOnWhatItCannotUse) {
  const std::string file = scratch.write("file", "");
  // With mode 0644 others could read the key, so the program must refuse it and name the command
  // that mends this.
  scratch.write("open/profiles/default/key.ed25519", Bytes(32, 1), 0644);
  const auto bad_audience = [](const std::string& value) {
    return "the environment variable CORVENNA_AUDIENCE_DID must be the did:key of an Ed25519 key, "
           "not \"" +
           value + '"';
  };
  // The runs take place while this table is built, and the loop only checks them. In the fourth,
  // "." is accepted and the missing second root is what stops the program.
  const std::pair<Ended, std::string> cases[] = {
      {run({"--config-dir", "file"}), "Not a directory (os error 20)"},
      {run({"--config-dir", "open"}), "run `chmod 600 open/profiles/default/key.ed25519`"},
      {run({"--allow-root", "file"}), "allowed root " + file + " is not a directory"},
      {run({"--allow-root", ".", "--allow-root", "none"}),
       "canonicalizing allowed root none: No such file or directory (os error 2)"},
      {run({"--profile", "p"}, {{"CORVENNA_AUDIENCE_DID", "did:key:z6"}}),
       bad_audience("did:key:z6")},
      {run({"--profile", "p"}, {{"CORVENNA_AUDIENCE_DID", "did:corvenna:group:1"}}),
       bad_audience("did:corvenna:group:1")},
  };
  for (const auto& [ended, message] : cases) {
    EXPECT_EQ(ended.status, 1) << message;
    EXPECT_THAT(ended.errors, EndsWith(message + '\n'));
  }
}

}  // namespace
}  // namespace corvenna
