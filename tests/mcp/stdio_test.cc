/*
 * Runs serve_stdio over real descriptors and judges it by the lines that come back and by how it
 * ends. The fixture makes an input and an output link, starts the server on its runtime and keeps
 * the future in `served`; a test then writes requests to input.writing, reads replies from
 * output.reading and closes an end to finish. The handler can hold calls, so tests wait until
 * these are running before they close or release anything. LineSplitter is tested alone, without a
 * server.
 */
#include "mcp/stdio.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/file.h"
#include "mcp/limits.h"
#include "mcp/stdio/line_splitter.h"
#include "tests/mcp/fake_handler.h"
#include "tests/support/async.h"
#include "tests/support/scratch_directory.h"

namespace corvenna::mcp {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

enum class Medium { Pipe, NamedPipe, Socket, Terminal };

struct Link {
  FileDescriptor reading;
  FileDescriptor writing;
};

class StdioTest : public testing::Test {
 protected:
  static constexpr std::size_t LISTING_SIZE = 1 << 20;

  // With the default action, writing to a pipe or socket whose reader is gone would kill the whole
  // test program; ignored, the write fails with EPIPE instead.
  StdioTest() { std::signal(SIGPIPE, SIG_IGN); }

  Link make_link(Medium medium, const Path& name) {
    std::array<int, 2> ends{};
    if (medium == Medium::NamedPipe) {
      ::mkfifo((scratch / name).c_str(), 0600);
      // Opening one end of a FIFO blocks until the other is open. On Linux, opening it for both
      // does not block, so this descriptor lets the next two opens return at once. It closes on
      // return, or the reader would never see the end of input.
      const auto holder = FileDescriptor::open(scratch / name, O_RDWR);
      return {*FileDescriptor::open(scratch / name, O_RDONLY),
              *FileDescriptor::open(scratch / name, O_WRONLY)};
    }
    if (medium == Medium::Terminal) {
      FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY));
      ::unlockpt(master.get());
      auto slave = *FileDescriptor::open(::ptsname(master.get()), O_RDWR | O_NOCTTY);
      // Raw mode, since a terminal would otherwise echo the input, translate line ends and cap the
      // length of a line.
      termios mode{};
      ::cfmakeraw(&mode);
      ::tcsetattr(slave.get(), TCSANOW, &mode);
      // The server gets the slave in both directions: it reads from it for the input and writes to
      // it for the output.
      if (name == "input") return {std::move(slave), std::move(master)};
      return {std::move(master), std::move(slave)};
    }
    EXPECT_EQ(medium == Medium::Pipe ? ::pipe(ends.data())
                                     : ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()),
              0);
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
  }

  void start(Medium medium = Medium::Pipe) {
    input = make_link(medium, "input");
    output = make_link(medium, "output");
    served = runtime.start(serve_stdio(handler, input.reading.get(), output.writing.get()));
  }

  void start_session(Medium medium = Medium::Pipe) {
    start(medium);
    send(initialize_request());
    ASSERT_THAT(receive(), HasSubstr("serverInfo"));
  }

  void send(const std::string& line) { ASSERT_TRUE(input.writing.write_all(line + "\n")); }

  // One read may bring several lines or part of one, so whatever follows the newline stays in
  // `received` for the next call.
  std::string receive() {
    std::size_t end = received.find('\n');
    while (end == std::string::npos) {
      pollfd readable{.fd = output.reading.get(), .events = POLLIN};
      if (::poll(&readable, 1, TEST_TIMEOUT.count() * 1000) != 1) abort_on_timeout("a line");
      std::array<char, 1 << 16> buffer;
      const std::size_t known = received.size();
      received.append(buffer.data(), output.reading.read_some(buffer).value());
      end = received.find('\n', known);
    }
    std::string line = received.substr(0, end);
    received.erase(0, end + 1);
    return line;
  }

  /// Serves `text` from a regular file into another, and returns the lines written.
  std::vector<std::string> serve_file(std::string_view text) {
    input.reading = *FileDescriptor::open(scratch.write("in", text), O_RDONLY);
    output.writing = *FileDescriptor::open(scratch.write("out", ""), O_WRONLY);
    outcome =
        wait_for(runtime.start(serve_stdio(handler, input.reading.get(), output.writing.get())));
    std::vector<std::string> lines;
    std::istringstream written(*read_file(scratch / "out"));
    for (std::string line; std::getline(written, line);) lines.push_back(line);
    return lines;
  }

  ScratchDirectory scratch;
  FakeHandler handler{LISTING_SIZE};
  Link input;
  Link output;
  std::string received;
  // Declared after the handler and the links, so it is destroyed before them: the server was given
  // bare descriptor numbers that the links own.
  Runtime runtime;
  std::future<std::expected<void, std::string>> served;
  std::expected<void, std::string> outcome;
};

class StdioMediumTest : public StdioTest, public testing::WithParamInterface<Medium> {};

INSTANTIATE_TEST_SUITE_P(Media, StdioMediumTest,
                         testing::Values(Medium::Pipe, Medium::NamedPipe, Medium::Socket,
                                         Medium::Terminal));

TEST_P(StdioMediumTest, CarriesLargeMessagesAndLeavesTheDescriptorsBlocking) {
  start_session(GetParam());
  const std::string text(300'000, 'x');
  send(call_request("1", "echo", fmt::format(R"({{"text":"{}"}})", text)));
  EXPECT_EQ(parse_json(receive()).value()["result"]["structuredContent"]["text"], text);
  send(request("2", "ping"));
  EXPECT_EQ(receive(), pong("2"));

  // O_NONBLOCK belongs to the open file description, which other processes may share, a shell's
  // terminal for one; left set, it would change how their reads and writes behave.
  EXPECT_EQ(::fcntl(input.reading.get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(::fcntl(output.writing.get(), F_GETFL) & O_NONBLOCK, 0);
  input.writing = {};
  EXPECT_TRUE(wait_for(std::move(served)));
}

TEST_P(StdioMediumTest, EndsWhenTheOutputIsClosed) {
  start_session(GetParam());
  // A stalled call produces nothing to write, so the server has to notice the closed output
  // without a failed write. The input stays open and cannot be what ends it.
  send(call_request("1", "stall"));
  ASSERT_TRUE(handler.reaches_running(1));
  output.reading = {};
  EXPECT_TRUE(wait_for(std::move(served)));
  EXPECT_TRUE(handler.reaches_running(0));
}

TEST_F(StdioTest, AtTheEndOfInputAnswersAllButTheCallsThatWait) {
  handler.release();
  // Blank lines get no reply, while a line that is not JSON gets an error. The last call is
  // answered though no newline ends it. Replies are matched in any order.
  const auto lines =
      serve_file("\r\n" + initialize_request() + "\r\n\n \n" + call_request("1", "compute") +
                 "\nnot JSON\n" + call_request("2", "echo"));
  EXPECT_TRUE(outcome);
  EXPECT_THAT(lines, UnorderedElementsAre(HasSubstr("serverInfo"), HasSubstr("-32700"),
                                          empty_echo("1"), empty_echo("2")));
}

TEST_F(StdioTest, AbortsAWaitingCallAtTheEndOfInputButAwaitsAComputation) {
  start_session();
  send(call_request("1", "stall"));
  send(call_request("2", "compute"));
  ASSERT_TRUE(handler.reaches_running(2));
  input.writing = {};
  ASSERT_TRUE(handler.reaches_running(1));
  handler.release();
  EXPECT_TRUE(wait_for(std::move(served)));
  // A pipe ends for its reader once no writer is left, so read_all needs this end closed too.
  output.writing = {};
  EXPECT_EQ(output.reading.read_all(), empty_echo("2") + "\n");
}

TEST_F(StdioTest, ReportsAFailedHandshake) {
  EXPECT_THAT(serve_file(request("1", "ping") + "\n"), ElementsAre(pong("1")));
  EXPECT_EQ(outcome.error(), "connection closed: initialize request");

  // The initialize request comes too late: the request before it has already ended the session, so
  // there is one reply.
  EXPECT_THAT(serve_file(request("1", "tools/list") + "\n" + initialize_request()),
              ElementsAre(HasSubstr("-32600")));
  EXPECT_EQ(outcome.error(),
            R"(expected an initialize request, but received the request "tools/list")");

  input.reading = *FileDescriptor::open("/dev/null", O_RDWR);
  served = runtime.start(serve_stdio(handler, input.reading.get(), input.reading.get()));
  EXPECT_EQ(wait_for(std::move(served)).error(), "connection closed: initialize request");
}

TEST_F(StdioTest, AnswersPingWhileThousandsOfCallsStallAndOneHogsItsThread) {
  constexpr int CALLS = 2000;
  start_session();
  std::set<std::string> expected;
  for (int id = 0; id < CALLS; ++id) {
    send(call_request(std::to_string(id), id == 0 ? "spin" : "stall"));
    expected.insert(empty_echo(std::to_string(id)));
  }
  ASSERT_TRUE(handler.reaches_running(CALLS));
  send(request("-1", "ping"));
  EXPECT_EQ(receive(), pong("-1"));

  // Erasing a reply gives 1 the first time and 0 if it is repeated or unknown, so the order is
  // free but duplicates fail.
  handler.release();
  while (!expected.empty()) ASSERT_EQ(expected.erase(receive()), 1);
}

TEST_F(StdioTest, TakesNoMoreRequestsWhileTheClientDoesNotRead) {
  // The fewest listings whose size exceeds the limit. Were that 4 MiB, HELD would be 4 / 1 + 1 = 5
  // and 15 requests would be sent, more than the 10 listings allowed before the first reply is
  // read.
  constexpr int HELD = MAX_UNSENT_BYTES / LISTING_SIZE + 1;
  constexpr int REQUESTS = 3 * HELD;
  start_session();
  for (int id = 0; id < REQUESTS; ++id) send(request(std::to_string(id), "tools/list"));
  ASSERT_TRUE(eventually([&] { return handler.listings() >= HELD; }));

  for (int id = 0; id < REQUESTS; ++id) {
    // One lot is being written while the next gathers.
    ASSERT_LE(handler.listings(), id + 2 * HELD);
    ASSERT_TRUE(receive().starts_with(fmt::format(R"({{"id":{},)", id)));
  }
}

// The limit is 4 bytes: "abcd" fits, "abcde" is reported as too large, once, however it is cut,
// and "rest" is not reported for want of a newline. Steps run from single bytes to the whole text
// at once.
TEST(LineSplitterTest, DropsOverlongLinesWhereverTheInputIsCut) {
  constexpr std::string_view TEXT = "abcd\nabcde\n\nabcdefghijkl\nxy\nrest";
  for (std::size_t step = 1; step <= TEXT.size(); ++step) {
    LineSplitter splitter(4);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < TEXT.size(); at += step) {
      std::string_view piece = TEXT.substr(at, step);
      while (const auto line = splitter.next(piece)) {
        lines.emplace_back(line->too_large ? "dropped" : line->text);
      }
    }
    EXPECT_THAT(lines, ElementsAre("abcd", "dropped", "", "dropped", "xy")) << step;
  }
}

}  // namespace
}  // namespace corvenna::mcp
