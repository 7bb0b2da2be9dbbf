#include <csignal>
#include <cstdlib>
#include <fstream>

#include <gmock/gmock.h>

#include "tests/support/async.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/server_process.h"

namespace corvenna {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::string_view INITIALIZE =
    R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}, )"
    R"("protocolVersion": "2025-06-18", "clientInfo": {"name": "test", "version": "1"}}})"
    "\n";

/// The parent of the process `pid`, if that is a stand-in and has not ended.
std::optional<pid_t> parent_of_standin(const std::string& pid) {
  // The file begins with the process number, the name in parentheses, the state and the parent.
  // The kernel keeps 15 bytes of a name, hence the comparison with its start.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string number;
  std::string name;
  char state = 0;
  pid_t parent = 0;
  stat >> number >> name >> state >> parent;
  // The read fails for entries of /proc that are not processes and for a process that has just
  // gone. State Z is a zombie, which keeps its entry until its parent collects it and would
  // otherwise pass for running.
  if (!stat || !name.starts_with("(corvenna-stand") || state == 'Z') return std::nullopt;
  return parent;
}

std::optional<std::string> standin_of(const ChildProcess& server) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string pid = entry.path().filename();
    if (parent_of_standin(pid) == server.pid()) return pid;
  }
  return std::nullopt;
}

/// Runs the scripts on this build's programs, from a directory that is also their home.
class ScriptsTest : public testing::Test {
 protected:
  ChildProcess start(std::vector<std::string> command,
                     const Path& programs = ServerProcess::PROGRAM.parent_path()) {
    command.front() = Path(SCRIPT_DIRECTORY) / command.front();
    // TMPDIR lies in the scratch home too, so temporary files left behind show in home.list().
    // XDG_CONFIG_HOME gets no value, since one from the developer's environment would move the
    // configuration out of the home that the tests inspect.
    return {command,
            {{"CORVENNA_BUILD_DIR", programs},
             {"HOME", home.path()},
             {"TMPDIR", home.path()},
             {"XDG_CONFIG_HOME", std::nullopt}},
            home.path()};
  }

  static void shake_hands(ChildProcess& server) {
    ASSERT_TRUE(server.write(INITIALIZE));
    EXPECT_EQ(json_from(server.read_line().value())["result"]["serverInfo"]["name"],
              "corvenna-mcp");
  }

  ScratchDirectory home;
};

TEST_F(ScriptsTest, TheDemoPassesAndLeavesNothingBehind) {
  auto demo = start({"demo"});
  EXPECT_THAT(demo.read_rest(), HasSubstr("Every answer was right."));
  EXPECT_EQ(demo.wait(), 0) << demo.errors();
  EXPECT_THAT(home.list(), IsEmpty());
}

TEST_F(ScriptsTest, TheDemoFailsWithTheReasonIfTheServerDoesNotStart) {
  auto demo = start({"demo"}, home / "nowhere");
  EXPECT_EQ(demo.wait(), 1);
  EXPECT_THAT(demo.errors(), HasSubstr("the stand-in node did not start"));
  EXPECT_THAT(home.list(), IsEmpty());
}

TEST_F(ScriptsTest, RunServesWithAStandinThatDoesNotOutliveAKilledServer) {
  auto server = start({"run"});
  shake_hands(server);
  EXPECT_THAT(server.errors(), HasSubstr("This memory is temporary"));
  // Has to be found before the kill: an orphan gets a new parent and could no longer be found
  // through the server.
  const std::string standin = standin_of(server).value();

  server.kill(SIGKILL);
  EXPECT_TRUE(eventually([&] { return !parent_of_standin(standin); }));
  EXPECT_THAT(home.list(), testing::ElementsAre(".config"));
}

TEST_F(ScriptsTest, RunTakesEndpointForAnOptionOnlyWhereTheServerDoes) {
  auto direct = start({"run", "--config-dir", "here", "--endpoint", "127.0.0.1:1"});
  shake_hands(direct);
  EXPECT_EQ(standin_of(direct), std::nullopt);

  auto with_standin = start({"run", "--config-dir", "--endpoint"});
  shake_hands(with_standin);
  EXPECT_NE(standin_of(with_standin), std::nullopt);

  EXPECT_THAT(home.list(), testing::ElementsAre("--endpoint", "here"));
}

TEST_F(ScriptsTest, RunPassesOnHelpAndTheExitStatus) {
  auto help = start({"run", "--help"});
  EXPECT_THAT(help.read_rest(), HasSubstr("USAGE:"));
  EXPECT_EQ(help.wait(), 0);
  EXPECT_THAT(help.errors(), Not(HasSubstr("stand-in")));

  EXPECT_EQ(start({"run", "--nonsense"}).wait(), 2);
}

/// Copies of the set-up and build scripts in a project of a few lines, where programs that a test
/// must not run for real are replaced by scripts in fakes/, ahead of the rest of PATH.
class ScratchProjectTest : public testing::Test {
 protected:
  ScratchProjectTest() {
    const Path source = Path(SCRIPT_DIRECTORY).parent_path();
    for (const char* name :
         {"scripts/build", "scripts/configure", "scripts/setup", "CMakePresets.json"}) {
      std::filesystem::create_directories((project / name).parent_path());
      std::filesystem::copy_file(source / name, project / name);
    }
  }

  // Replaces `program` for what run() starts. A later call for the same name overwrites the
  // script, as the npm cases do.
  void fake(const std::string& program, std::string_view script) const {
    project.write("fakes/" + program, "#!/bin/sh\n" + std::string(script), 0755);
  }

  /// Runs `command` in the project. A program named without a directory is looked for on the
  /// test's own PATH.
  ChildProcess run(const std::vector<std::string>& command) const {
    const char* path = std::getenv("PATH");
    return {command,
            {{"PATH", (project / "fakes").string() + ":" + (path != nullptr ? path : "/usr/bin")},
             {"HOME", project.path()}},
            project.path()};
  }

  ScratchDirectory project;
};

/// On a machine without its build tool, `cmake -B build` fails but leaves a cache that holds the
/// settings it was given.
TEST_F(ScratchProjectTest, BuildKeepsTheAudienceDidThatWasAskedFor) {
  project.write("scripts/setup", "#!/bin/sh\n", 0755);
  // Needs no compiler, since the project has no languages. The target runs whenever it is built
  // and writes the configured value to build/did, where built_in reads it.
  project.write("CMakeLists.txt", R"(cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES NONE)
set(CORVENNA_AUDIENCE_DID "did:key:zPlaceholder" CACHE STRING "")
add_custom_target(programs COMMAND ${CMAKE_COMMAND} -E echo ${CORVENNA_AUDIENCE_DID} > did)
)");
  const auto built_in = [&] {
    std::ifstream file(project / "build/did");
    std::string did;
    file >> did;
    return did;
  };

  auto without_make = run({"cmake", "-B", "build", "-G", "Ninja",
                           "-DCMAKE_MAKE_PROGRAM=" + (project / "nowhere").string(),
                           "-DCORVENNA_AUDIENCE_DID=did:key:zAsked"});
  ASSERT_NE(without_make.wait(), 0);
  ASSERT_TRUE(std::filesystem::exists(project / "build/CMakeCache.txt"));
  // Given no option, so the value must come from the cache of the failed run: zAsked, not the
  // default zPlaceholder.
  auto build = run({"scripts/build"});
  ASSERT_EQ(build.wait(), 0) << build.errors();
  EXPECT_EQ(built_in(), "did:key:zAsked");

  // An option replaces the cached value, and the run after it, given none, must keep zChanged.
  auto changed = run({"scripts/build", "-DCORVENNA_AUDIENCE_DID=did:key:zChanged"});
  ASSERT_EQ(changed.wait(), 0) << changed.errors();
  EXPECT_EQ(built_in(), "did:key:zChanged");
  auto again = run({"scripts/build"});
  ASSERT_EQ(again.wait(), 0) << again.errors();
  EXPECT_EQ(built_in(), "did:key:zChanged");
}

TEST_F(ScratchProjectTest, SetupSaysWhatItInstallsAndWhyBeforeAskingForRootAndShowsProgress) {
  // Prints nothing, so no package counts as installed.
  fake("dpkg-query", "");
  // Refuses -n, as when a password is needed, prints a prompt for -v, and otherwise runs the
  // command without a change of user.
  fake("sudo",
       R"(case $1 in -n) exit 1 ;; -v) echo "[sudo] password" >&2; exit ;; esac; exec "$@")");
  // Names its subcommand, then for an install prints status lines like those of apt, with one line
  // of ordinary output among them.
  fake("apt-get", R"(echo "apt-get $1" >&2
[ "$1" = update ] && exit
printf 'dlstatus:1:0.0000:Retrieving\ndlstatus:2:55.1:Retrieving\ndlstatus:2:100.0:Retrieving\n'
printf 'Unpacking jq ...\npmstatus:jq:0.0:Unpacking\npmstatus:jq:48.5:Unpacking\n'
printf 'pmstatus:jq:92.3:Installed\n')");

  auto setup = run({"scripts/setup", "lint"});
  EXPECT_EQ(setup.read_rest(), "");
  EXPECT_EQ(setup.wait(), 0) << setup.errors();
  // Only a user who is not root is asked for a password, and it must follow the announcement.
  const std::string errors = setup.errors();
  const size_t announced = errors.find(
      "setup: to build the server and check its code, these Debian packages and those they need "
      "will be installed");
  ASSERT_NE(announced, std::string::npos) << errors;
  // If there was no prompt, find gives npos, the largest size_t, and the comparison still holds.
  EXPECT_LT(announced, errors.find("[sudo] password"));
  EXPECT_LT(announced, errors.find("apt-get"));
  EXPECT_THAT(errors.substr(announced, errors.find('\n', announced) - announced),
              HasSubstr(" clang-19 "));
  // Progress is rounded down to tens: 55.1 shows as 50%, 48.5 as 40% and 92.3 as 90%. The ordinary
  // line "Unpacking jq ..." must not appear in between.
  EXPECT_THAT(errors, HasSubstr("apt-get update\napt-get install\n"
                                "setup: downloading: 0% 50% 100%\n"
                                "setup: installing: 0% 40% 90%\n"
                                "setup: the packages are installed\n"));
}

/// npm's messages as its releases write them, and whether they mean an untrusted certificate.
TEST_F(ScratchProjectTest, SetupNamesTheFixWhenNpmDistrustsTheRegistrysCertificate) {
  // Skips three leading arguments and reports the rest as installed, so that set-up gets as far as
  // npm without installing packages.
  fake("dpkg-query", R"(shift 3; for package; do echo "installed $package"; done)");
  fake("node", "echo v20.0.0");
  project.write("tests/clients/package-lock.json", "{}");
  const struct {
    std::string_view npm_says;
    bool certificate;
  } cases[] = {
      {"npm ERR! code SELF_SIGNED_CERT_IN_CHAIN\n"
       "npm ERR! request to https://registry.invalid/ajv failed, reason: self-signed "
       "certificate in certificate chain",
       true},
      {"npm error code UNABLE_TO_GET_ISSUER_CERT_LOCALLY", true},
      {"npm error code ENOTFOUND", false},
  };
  for (const auto& [npm_says, certificate] : cases) {
    SCOPED_TRACE(npm_says);
    // The quoted EOF keeps the shell from expanding anything in the message.
    fake("npm", "cat >&2 <<'EOF'\n" + std::string(npm_says) + "\nEOF\nexit 1");
    auto setup = run({"scripts/setup", "test"});
    EXPECT_EQ(setup.wait(), 1);
    EXPECT_THAT(setup.errors(), HasSubstr(std::string(npm_says) + "\n"));
    if (certificate) {
      EXPECT_THAT(setup.errors(), HasSubstr("A proxy that intercepts TLS is the usual cause"));
      EXPECT_THAT(setup.errors(), HasSubstr("NODE_EXTRA_CA_CERTS"));
    } else {
      EXPECT_THAT(setup.errors(), Not(HasSubstr("certificate")));
    }
    // Else the next run would take the clients for installed.
    EXPECT_FALSE(std::filesystem::exists(project / "tests/clients/node_modules/.installed-lock"));
  }
}

}  // namespace
}  // namespace corvenna
