/*
 * Builds tool arguments and node replies for tests that drive the server from both sides: as its
 * client, and as the node it calls. The start methods only send a call and return the number
 * send_call gives, so several can be in flight, while call and expect_pong take their answer at
 * once. Since the echoed goal carries the title it was sent with, title_in can tell which call a
 * result belongs to.
 */
#include "tests/system/system_fixture.h"

#include <fmt/format.h>

#include "base/base64.h"
#include "base/hex.h"
#include "corvenna/v1/goal.pb.h"
#include "corvenna/v1/subscription.pb.h"

namespace corvenna {

Json goal_titled(std::string title) {
  return json_object(
      {{"group_id", "g"}, {"goal_id", "id"}, {"title", std::move(title)}, {"status", "open"}});
}

void echo_goal(const NodeCall& call) {
  v1::UpsertGoalRequest request;
  // A call that is cancelled on its way arrives without a request.
  for (const Bytes& bytes : call.received().requests) request.ParseFromString(bytes);
  v1::GoalInfo goal;
  goal.set_title(request.title());
  call.reply(goal);
}

std::string title_in(const Json& result) {
  if (result.at("isError") == true) return "error";
  return result.at("structuredContent").at("title").get<std::string>();
}

Json pushing(const v1::DelegationEnvelope& delegation) {
  Json arguments;
  arguments["delegations"].push_back(
      json_object({{"cid_hex", hex_encode(delegation.cid())},
                   {"envelope_base64", base64_encode(delegation.envelope())}}));
  return arguments;
}

// Zero-padding makes 16 bytes of ASCII digits: serial 7 gives "0000000000000007", which
// naming_subscription turns into 32 hex digits.
Bytes sub_uuid(int serial) { return fmt::format("{:016}", serial); }

Json watching() { return json_object({{"group_id", "g"}, {"context_text", "cats"}}); }

Json naming_subscription(int serial) {
  return json_object({{"group_id", "g"}, {"sub_uuid", hex_encode(sub_uuid(serial))}});
}

void notify(const NodeCall& stream, int serial, Bytes element) {
  v1::TriggerNotification notification;
  notification.set_sub_uuid(sub_uuid(serial));
  notification.set_element_uuid(std::move(element));
  stream.send(notification);
}

int SystemFixture::start_upsert(std::string title) {
  return server->send_call("goals_upsert", goal_titled(std::move(title)));
}

int SystemFixture::start_upload(std::size_t size) {
  const Path file = root.write(fmt::format("{}.pack", size), "");
  // Growing an empty file gives the zeros without building `size` bytes in the test's memory.
  // Uploads of equal size share one path.
  std::filesystem::resize_file(file, size);
  return server->send_call("pack_inspect",
                           json_object({{"group_id", "g"}, {"file_path", file.native()}}));
}

NodeCall SystemFixture::subscribe(int serial) {
  node.hold();
  server->send_call("subscribe", watching());
  NodeCall stream = node.held_call();
  // The acknowledgement goes out before the result is read. The next message must be that result,
  // so no other answer may be outstanding here.
  notify(stream, serial);
  EXPECT_EQ(server->receive().at("result").at("isError"), false);
  return stream;
}

Json SystemFixture::call(std::string_view tool, const Json& arguments) {
  return server->call(tool, to_compact_json(arguments));
}

void SystemFixture::expect_pong() {
  EXPECT_EQ(server->request("ping").at("result"), Json::object());
}

void SystemFixture::expect_silent_exit() {
  server->close_input();
  // Output is drained before the wait, as a server blocked on a full pipe could not exit.
  EXPECT_EQ(server->read_rest(), "");
  EXPECT_EQ(server->wait(), 0);
}

}  // namespace corvenna
