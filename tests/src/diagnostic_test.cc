#include "src/diagnostic.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <future>
#include <numeric>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/file.h"
#include "tests/support/async.h"

namespace corvenna {
namespace {

/// For the length of a test, this process's standard error is a pipe that only the test reads.
class DiagnosticTest : public testing::Test {
 protected:
  DiagnosticTest() {
    std::array<int, 2> ends;
    EXPECT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    reader_ = FileDescriptor(ends[0]);
    writer_ = FileDescriptor(ends[1]);
    EXPECT_EQ(::fcntl(reader_.get(), F_SETFL, O_NONBLOCK), 0);
    EXPECT_EQ(::dup2(writer_.get(), STDERR_FILENO), STDERR_FILENO);
  }

  ~DiagnosticTest() override { ::dup2(saved_.get(), STDERR_FILENO); }

  /// Fills the pipe as another process might, through a description of its own that never waits.
  void fill() {
    const auto filler =
        FileDescriptor::open(fmt::format("/proc/self/fd/{}", writer_.get()), O_WRONLY | O_NONBLOCK)
            .value();
    const std::string block(PIPE_BUF, '\n');
    while (::write(filler.get(), block.data(), block.size()) > 0) filled_ += block.size();
  }

  /// Empties the pipe for as long as diagnostics wait to be written, and returns what came after
  /// the filling.
  std::string drain() {
    std::string text = available();
    // Each round writes at least a piece of what waits, which is bounded.
    for (int round = 0; round < 100; ++round) {
      flush_diagnostics();
      const std::string more = available();
      if (more.empty()) break;
      text += more;
    }
    EXPECT_GE(text.size(), filled_);
    return text.substr(std::min(std::exchange(filled_, 0), text.size()));
  }

 private:
  std::string available() const {
    std::string text;
    std::array<char, 65536> buffer;
    for (ssize_t count = 0; (count = ::read(reader_.get(), buffer.data(), buffer.size())) > 0;) {
      text.append(buffer.data(), count);
    }
    return text;
  }

  const FileDescriptor saved_{::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)};
  FileDescriptor reader_;
  FileDescriptor writer_;
  std::size_t filled_ = 0;
};

TEST_F(DiagnosticTest, NeverWaitsForAFullPipeAndAccountsForEveryLine) {
  constexpr int THREADS = 4;
  constexpr int LINES = 1000;
  fill();
  std::vector<std::future<void>> writers;
  writers.reserve(THREADS);
  for (int thread = 0; thread < THREADS; ++thread) {
    writers.push_back(std::async(std::launch::async, [thread] {
      // Of varied lengths, so that a shorter line would fit where a longer one was dropped.
      for (int line = 0; line < LINES; ++line) {
        diagnostic(fmt::format("{} {} {:.>{}}", thread, line, "", line % 40));
      }
    }));
  }
  for (auto& writer : writers) wait_for(std::move(writer));

  std::istringstream said(drain());
  // Once one line is dropped, all later ones are until the count is out: each thread's lines that
  // are kept are its first ones.
  std::array<int, THREADS> kept{};
  int dropped = 0;
  for (std::string line; std::getline(said, line);) {
    ASSERT_EQ(dropped, 0) << "a line after the count: " << line;
    int thread = 0;
    int serial = 0;
    if (std::sscanf(line.c_str(), "corvenna-mcp: %d %d", &thread, &serial) == 2) {
      ASSERT_EQ(line, fmt::format("corvenna-mcp: {} {} {:.>{}}", thread, serial, "", serial % 40));
      ASSERT_EQ(serial, kept.at(thread)++);
    } else {
      ASSERT_EQ(std::sscanf(line.c_str(),
                            "corvenna-mcp: dropped %d diagnostics while standard "
                            "error was full",
                            &dropped),
                1)
          << line;
    }
  }
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(std::accumulate(kept.begin(), kept.end(), 0) + dropped, THREADS * LINES);

  diagnostic("later");
  EXPECT_EQ(drain(), "corvenna-mcp: later\n");
}

TEST_F(DiagnosticTest, ALineLongerThanTheBufferComesOutWholeIfNothingWaits) {
  const std::string long_line(5 * PIPE_BUF, 'y');
  fill();
  diagnostic(long_line);
  diagnostic("next");
  EXPECT_EQ(drain(),
            fmt::format("corvenna-mcp: {}\n"
                        "corvenna-mcp: dropped 1 diagnostic while standard error was full\n",
                        long_line));
}

}  // namespace
}  // namespace corvenna
