#include <map>
#include <sstream>

#include <fmt/format.h>

#include "tests/system/system_fixture.h"

// The host keeps the server's standard error open and never reads it, as hosts often do, until the
// test says so.

namespace corvenna {
namespace {

using testing::EndsWith;

constexpr int BROKEN_DELEGATIONS = 64;
constexpr auto WARNING = "corvenna-mcp: skipping undecodable stored delegation";
constexpr auto COUNT_BEFORE = "corvenna-mcp: dropped ";
constexpr auto COUNT_AFTER = " diagnostics while standard error was full";

/// The warnings and the counts of dropped diagnostics in `text`, which must hold nothing else.
struct Lines {
  explicit Lines(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line == WARNING) {
        ++warnings;
      } else if (line.starts_with(COUNT_BEFORE) && line.ends_with(COUNT_AFTER)) {
        dropped += std::stoi(line.substr(std::string_view(COUNT_BEFORE).size()));
        last_count = line + '\n';
      } else {
        ADD_FAILURE() << "a line that is neither a warning nor a count: " << line;
      }
    }
  }

  int warnings = 0;
  int dropped = 0;
  std::string last_count;
};

class FullStderrTest : public SystemFixture {
 protected:
  FullStderrTest() {
    for (int serial = 0; serial < BROKEN_DELEGATIONS; ++serial) {
      config.write(fmt::format("profiles/default/delegations/{:02x}", serial), "junk");
    }
    launch({"--endpoint", node.address()}, ChildProcess::Errors::ToPipe);
    server->initialize();
    start_up = server->errors();
  }

  /// Makes calls one at a time and then eight at once, with pings among them, until they have
  /// warned many times more than a pipe holds. Every one is answered.
  void fill() {
    for (int count = 0; count < 50; ++count) {
      ASSERT_EQ(title_in(call("goals_upsert", goal_titled("alone"))), "alone");
      if (count % 10 == 0) expect_pong();
    }
    for (int round = 0; round < 20; ++round) {
      std::map<int, std::string> titles;
      for (int count = 0; count < 8; ++count) {
        const std::string title = fmt::format("{} of round {}", count, round);
        titles[start_upsert(title)] = title;
      }
      titles[server->send_request("ping")] = "pong";
      while (!titles.empty()) {
        const Json response = server->receive();
        const auto expected = titles.extract(response.at("id").get<int>());
        ASSERT_TRUE(expected) << response;
        if (expected.mapped() == "pong") {
          EXPECT_EQ(response.at("result"), Json::object());
        } else {
          EXPECT_EQ(title_in(response.at("result")), expected.mapped());
        }
      }
    }
    calls += 50 + 20 * 8;
  }

  /// All that the server has said since it started, which must account for every warning.
  std::string expect_every_warning_written_or_counted() {
    const std::string said = server->errors();
    EXPECT_TRUE(said.starts_with(start_up));
    const Lines lines(said.substr(start_up.size()));
    EXPECT_GT(lines.dropped, 0);
    EXPECT_EQ(lines.warnings + lines.dropped, calls * BROKEN_DELEGATIONS);
    return said.substr(start_up.size());
  }

  std::string start_up;
  int calls = 0;
};

TEST_F(FullStderrTest, AnswersEveryCallAndCountsTheDroppedLinesOnceRead) {
  fill();
  const Lines while_full(server->errors().substr(start_up.size()));
  EXPECT_EQ(while_full.dropped, 0);
  EXPECT_LT(while_full.warnings, calls * BROKEN_DELEGATIONS);

  EXPECT_EQ(title_in(call("goals_upsert", goal_titled("read"))), "read");
  ++calls;
  const std::string said = expect_every_warning_written_or_counted();
  std::string last_call;
  for (int count = 0; count < BROKEN_DELEGATIONS; ++count) last_call += std::string(WARNING) + '\n';
  EXPECT_THAT(said, EndsWith(Lines(said).last_count + last_call));
  expect_silent_exit();
}

TEST_F(FullStderrTest, CountsTheDroppedLinesOnItsWayOut) {
  fill();
  server->errors();
  expect_silent_exit();
  const std::string said = expect_every_warning_written_or_counted();
  EXPECT_THAT(said, EndsWith(Lines(said).last_count));
}

}  // namespace
}  // namespace corvenna
