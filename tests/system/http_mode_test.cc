#include <sys/socket.h>

#include <list>
#include <mutex>
#include <thread>

#include "base/reply_gate.h"
#include "corvenna/v1/query.pb.h"
#include "mcp/limits.h"
#include "tests/support/tcp_client.h"
#include "tests/system/http_mode_fixture.h"

namespace corvenna {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

using HttpStartTest = SystemFixture;
using HttpModeTest = HttpModeFixture;

/// Reads each client's answers to `generate` on a thread of its own, so that none is left unread
/// for long, and checks that each holds a text of `text_size` bytes.
void read_side_by_side(std::vector<std::pair<HttpAgent, std::vector<HttpAgent::Ticket>>>& clients,
                       std::size_t text_size) {
  std::vector<std::jthread> readers;
  readers.reserve(clients.size());
  for (auto& [agent, tickets] : clients) {
    readers.emplace_back([&agent, &tickets, text_size] {
      for (const auto ticket : tickets) {
        const std::string answer = agent.connection().receive(ticket).event_data();
        EXPECT_GT(answer.size(), 2 * text_size);
        EXPECT_THAT(answer, HasSubstr(R"("isError":false)"));
      }
    });
  }
}

std::string announcement(std::string_view address) {
  return fmt::format("\ncorvenna-mcp: serving streamable-HTTP on {}\n", address);
}

TEST_F(HttpStartTest, AnnouncesTheAddressInItsCanonicalForm) {
  for (const auto& [given, canonical] : {std::pair("127.0.0.1:0", "127.0.0.1:0"),
                                         {"[0:0:0:0:0:0:0:1]:00", "[::1]:0"},
                                         {"[::FFFF:7f00:1]:0", "[::ffff:127.0.0.1]:0"}}) {
    launch({"--http", given});
    ASSERT_TRUE(eventually([&] { return server->errors().contains("serving"); }));
    EXPECT_THAT(server->errors(), HasSubstr(announcement(canonical)));
  }
}

TEST_F(HttpStartTest, AnAddressInUseEndsItAfterTheAnnouncement) {
  const LoopbackPort taken;
  ASSERT_EQ(::listen(taken.socket().get(), 1), 0);
  const std::string address = fmt::format("127.0.0.1:{}", taken.number());
  launch({"--http", address});
  EXPECT_EQ(server->wait(), 1);
  EXPECT_THAT(server->errors(), EndsWith(announcement(address) +
                                         "corvenna-mcp: Address already in use (os error 98)\n"));
  EXPECT_EQ(server->read_rest(), "");
}

TEST_F(HttpModeTest, SessionsShareSubscriptionsAndDelegationsWhichOutliveThem) {
  server->close_input();  // Which means nothing in this mode.
  HttpAgent first = connect(HttpVersion::Http1);
  HttpAgent second = connect(HttpVersion::Http2);

  const auto delegation = make_delegation(CorvennaDid::group_named("g"));
  node.reply(v1::PutDelegationsResponse());
  EXPECT_EQ(first.call("push_delegations", pushing(delegation)).at("isError"), false);
  node.hold();
  const auto subscribing = first.start_call("subscribe", watching());
  const NodeCall stream = node.held_call();
  notify(stream, 1);
  EXPECT_EQ(first.result(subscribing).at("isError"), false);
  EXPECT_EQ(first.connection().exchange(first.request("DELETE")).status, 200);

  expect_service(second);
  const auto cited = node.last_call().signed_invocation().proofs;
  ASSERT_EQ(cited.size(), 1);
  EXPECT_EQ(cited[0].bytes(), delegation.cid());
  notify(stream, 1, "news");
  EXPECT_TRUE(eventually([&] {
    const Json polled = second.call("poll_triggers", naming_subscription(1));
    return polled.at("structuredContent").at("notifications").size() == 1;
  }));
}

TEST_F(HttpModeTest, AStalledCallDelaysNothingInAnotherSession) {
  HttpAgent stalled = connect(HttpVersion::Http1);
  node.hold();
  const auto ticket = stalled.start_call("goals_upsert", goal_titled("late"));
  const NodeCall held = node.held_call();

  // It uses the same request id, and ends its session with all of its calls.
  HttpAgent other = connect(HttpVersion::Http1);
  expect_service(other);
  EXPECT_EQ(other.connection().exchange(other.request("DELETE")).status, 200);

  echo_goal(held);
  EXPECT_EQ(title_in(stalled.result(ticket)), "late");
}

TEST_F(HttpModeTest, GoesOnAfterAClientVanishesMidRequest) {
  for (const HttpVersion version : {HttpVersion::Http1, HttpVersion::Http2}) {
    HttpAgent agent = connect(version);
    agent.connection().send(agent.request("POST", R"({"jsonrpc")").with("content-length", "999"));
    agent.reconnect();

    node.hold();
    agent.start_call("goals_upsert", goal_titled(std::string(MIB / 4, 'x')));
    const NodeCall orphan = node.held_call();
    agent.reconnect();
    expect_service(agent);
    EXPECT_FALSE(orphan.received().cancelled);
    echo_goal(orphan);
    expect_service(agent);
  }
}

TEST_F(HttpModeTest, HoldsLittleForClientsThatDoNotReadAndAnswersThemAllOnceTheyDo) {
  constexpr std::size_t CONNECTIONS = 8;
  constexpr std::size_t CALLS = 50;
  constexpr std::size_t TEXT_SIZE = MIB / 2;
  // What each HTTP/2 connection may hold, and an answer more. The rest is for the process, and for
  // the HTTP/1.1 connections, which hold an answer or two each.
  constexpr std::size_t MOST_MEMORY = CONNECTIONS * (mcp::MAX_UNSENT_BYTES + 2 * MIB) + 96 * MIB;
  v1::GenerateResponse generated;
  generated.set_text(std::string(TEXT_SIZE, 'x'));
  node.always_reply(generated);
  const Json arguments = json_object({{"group_id", "g"}, {"user", "u"}});

  std::vector<std::pair<HttpAgent, std::vector<HttpAgent::Ticket>>> clients;
  for (const HttpVersion version : {HttpVersion::Http1, HttpVersion::Http2}) {
    for (std::size_t count = 0; count < CONNECTIONS; ++count) {
      auto& [agent, tickets] = clients.emplace_back(connect(version), CALLS);
      for (auto& ticket : tickets) ticket = agent.start_call("generate", arguments);
    }
  }
  // Time to start what it would. A busy machine may start less, which passes too.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // An HTTP/1.1 connection takes up one request at a time, as its client makes room for answers.
  EXPECT_LT(node.call_count(), 2 * CONNECTIONS * CALLS);
  if (MEMORY_IS_MEASURABLE) EXPECT_LT(peak_resident_bytes(server->pid()), MOST_MEMORY);

  read_side_by_side(clients, TEXT_SIZE);
  EXPECT_EQ(node.call_count(), 2 * CONNECTIONS * CALLS);
}

TEST_F(HttpModeTest, ConnectionsThatReadNothingHoldTheirRepliesBackHoweverSoonTheNodeAnswers) {
  constexpr std::size_t CONNECTIONS = 10;
  constexpr std::size_t CALLS = 300;
  constexpr std::size_t TEXT_SIZE = MEMORY_IS_MEASURABLE ? MIB / 2 : MIB / 32;
  // What an HTTP/2 connection holds for a client that reads nothing: its backlog, the answers of
  // the replies that had places when it began to hold them back, and what each call keeps, with the
  // part of its reply that gRPC takes in before the rest waits at the node.
  constexpr std::size_t MOST_GROWTH =
      CONNECTIONS * (mcp::MAX_UNSENT_BYTES + ReplyGate::PLACES * 2 * TEXT_SIZE + CALLS * 64 * 1024);
  v1::GenerateResponse generated;
  generated.set_text(std::string(TEXT_SIZE, 'x'));
  const Json arguments = json_object({{"group_id", "g"}, {"user", "u"}});

  std::mutex mutex;
  std::vector<NodeCall> unanswered;
  for (const bool answers_late : {false, true}) {
    SCOPED_TRACE(answers_late ? "the node answers after 1.5 s" : "the node answers at once");
    node.always([&, answers_late](const NodeCall& call) {
      if (!call.received().path.ends_with("/Generate")) return echo_goal(call);
      if (!answers_late) return call.reply(generated);
      const std::scoped_lock lock(mutex);
      unanswered.push_back(call);
    });
    serve_http(node.address());
    const std::size_t calls_before = node.call_count();

    std::vector<std::pair<HttpAgent, std::vector<HttpAgent::Ticket>>> clients;
    clients.reserve(CONNECTIONS);
    for (std::size_t count = 0; count < CONNECTIONS; ++count) {
      clients.emplace_back(connect(HttpVersion::Http2), CALLS);
    }
    const std::size_t resident_before = resident_bytes(server->pid());
    for (auto& [agent, tickets] : clients) {
      for (auto& ticket : tickets) ticket = agent.start_call("generate", arguments);
    }
    // Every call runs, although no client reads.
    ASSERT_TRUE(
        eventually([&] { return node.call_count() == calls_before + CONNECTIONS * CALLS; }));
    if (answers_late) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      const std::scoped_lock lock(mutex);
      for (const NodeCall& call : unanswered) call.reply(generated);
    }
    // Time for the replies that may come in to come. A busy machine may take in less.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (MEMORY_IS_MEASURABLE) {
      EXPECT_LT(peak_resident_bytes(server->pid()) - resident_before, MOST_GROWTH);
    }

    // Another connection is served all the while.
    HttpAgent other = connect(HttpVersion::Http2);
    expect_service(other);
    read_side_by_side(clients, TEXT_SIZE);
  }
  node.always(echo_goal);
}

TEST_F(HttpModeTest, AnswersOfStreamsThatTheClientResetHoldBackNothing) {
  // Together more than a connection holds before it holds its replies back.
  constexpr std::size_t CALLS = 2 * mcp::MAX_UNSENT_BYTES / (2 * MIB);
  HttpAgent agent = connect(HttpVersion::Http2);
  std::vector<NodeCall> held;
  for (std::size_t call = 0; call < CALLS; ++call) {
    node.hold();
    const auto ticket = agent.start_call("goals_upsert", goal_titled(std::string(MIB, 'x')));
    held.push_back(node.held_call());
    agent.connection().reset(ticket);
  }
  for (const NodeCall& call : held) echo_goal(call);
  // Time for those answers to be made. A busy machine may make fewer, which passes too.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  expect_service(agent);
}

TEST_F(HttpModeTest, WithoutDescriptorsItNeitherSpinsNorStopsAndThenRecovers) {
  constexpr std::size_t LIMIT = 48;
  constexpr std::chrono::milliseconds OBSERVED{500};
  const ScopedLimit limit(server->pid(), RLIMIT_NOFILE, LIMIT);
  HttpAgent agent = connect(HttpVersion::Http2);

  // First before gRPC has started, then when it has to connect anew.
  for (int round = 0; round < 2; ++round) {
    std::list<TcpClient> crowd;
    while (crowd.size() < 2 * LIMIT) crowd.emplace_back(port.number());
    ASSERT_TRUE(eventually([&] { return descriptor_count(server->pid(), LIMIT) == LIMIT; }));
    node.stop();

    // Spinning would take all of this time, and a busy machine can only make it less.
    const auto used = processor_time(server->pid());
    std::this_thread::sleep_for(OBSERVED);
    EXPECT_LT(processor_time(server->pid()) - used, OBSERVED / 2);

    EXPECT_EQ(title_in(agent.call("goals_upsert", goal_titled("starved"))), "error");
    EXPECT_EQ(agent.call("poll_triggers", Json::object()).at("isError"), false);

    node.start();
    crowd.clear();
    HttpAgent newcomer = connect(HttpVersion::Http1);
    ASSERT_TRUE(eventually([&] { return descriptor_count(server->pid(), LIMIT) < LIMIT / 2; }));
    expect_service(newcomer);
  }
}

}  // namespace
}  // namespace corvenna
