#include <csignal>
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
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string number;
  std::string name;
  char state = 0;
  pid_t parent = 0;
  stat >> number >> name >> state >> parent;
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

}  // namespace
}  // namespace corvenna
