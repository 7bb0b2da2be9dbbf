/*
 * Runs the real server between a test, which plays the agent, and a scripted node. An exchange is
 * checked at each stage: the request that reached the node, the invocation signed for it, and the
 * result that came back to the agent. Refusals are checked for the error and for the absence of a
 * remote call. Expected messages are built by reflection from protobuf text, so one table of
 * strings can cover any method whose generated code is linked in.
 */
#include "tests/support/tool_fixture.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>

namespace corvenna {
namespace {

namespace protobuf = google::protobuf;

// "MemoryService/ListGoals" is looked up as "corvenna.v1.MemoryService.ListGoals". An unknown name
// throws, so a typing error in a table fails the test instead of crashing it.
const protobuf::MethodDescriptor& find_method(std::string method) {
  std::ranges::replace(method, '/', '.');
  const auto* found =
      protobuf::DescriptorPool::generated_pool()->FindMethodByName("corvenna.v1." + method);
  if (found == nullptr) throw std::invalid_argument("no method " + method);
  return *found;
}

// The prototype stays with the factory; only the new message belongs to the caller.
std::unique_ptr<protobuf::Message> new_message(const protobuf::Descriptor* type) {
  return std::unique_ptr<protobuf::Message>(
      protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

void expect_result(const Json& result, bool is_error, const std::string& text, const Json& value) {
  EXPECT_EQ(result.at("content").size(), 1);
  EXPECT_EQ(result.at("content").at(0).at("text").get<std::string>(), text);
  // Compared as texts, since Json takes 1 and 1.0 for equal.
  EXPECT_EQ(to_compact_json(result.at("structuredContent")), to_compact_json(value));
  EXPECT_EQ(result.at("isError"), is_error);
}

}  // namespace

ToolFixture::ToolFixture() {
  // The key must be in place before the server starts, since its identity comes from it: these 32
  // bytes are the key of test_signer(1).
  config.write("profiles/default/key.ed25519", Bytes(32, 1));
  restart();
}

void ToolFixture::restart() {
  launch({"--endpoint", node.address()});
  server->initialize();
}

void ToolFixture::launch(std::vector<std::string> arguments, ChildProcess::Errors errors) {
  arguments.insert(arguments.end(), {"--config-dir", config.path(), "--allow-root", root.path()});
  // emplace() destroys the server of an earlier launch before it starts the new one, so the two
  // never share the profile.
  server.emplace(
      std::move(arguments),
      ChildProcess::Environment{{"CORVENNA_AUDIENCE_DID", to_string(test_signer(2).did())},
                                {"TMPDIR", staging.path()}},
      Path(), errors);
}

void ToolFixture::expect_exchanges(std::initializer_list<Exchange> exchanges) {
  for (const Exchange& exchange : exchanges) expect_exchange(exchange);
}

void ToolFixture::expect_exchange(const Exchange& exchange) {
  SCOPED_TRACE(exchange.tool + " " + exchange.arguments);
  const auto& method = find_method(exchange.method);
  const auto reply = new_message(method.output_type());
  parse_proto_into(exchange.reply, *reply);
  // The reply has to be scripted before the call, which waits for the tool's result.
  node.reply(*reply);

  const std::size_t calls_before = node.call_count();
  expect_answer(server->call(exchange.tool, exchange.arguments), exchange.answer);
  // Stops here if no call was made, since last_call() would then tell of an earlier exchange.
  ASSERT_EQ(node.call_count(), calls_before + 1);

  const ReceivedCall call = node.last_call();
  EXPECT_EQ(call.path, "/corvenna.v1." + exchange.method);
  const auto request = new_message(method.input_type());
  ASSERT_TRUE(request->ParseFromString(call.requests.at(0)));
  EXPECT_THAT(*request, equals_proto(exchange.request));

  // The group comes from the tool's own arguments, so each exchange must have a "group_id" there.
  // It is expected both as the subject and as a signed argument.
  const auto group = json_from(exchange.arguments).at("group_id").get<std::string>();
  auto signed_arguments = exchange.signed_cids;
  signed_arguments.push_back(InvocationArg::text("group_id", group));
  const ucan::Invocation invocation = call.signed_invocation();
  EXPECT_EQ(invocation.issuer, test_signer(1).did());
  EXPECT_EQ(invocation.audience, test_signer(2).did());
  EXPECT_EQ(invocation.subject, CorvennaDid::group_named(group));
  EXPECT_EQ(invocation.command, exchange.command);
  EXPECT_THAT(invocation.arguments, testing::UnorderedElementsAreArray(signed_arguments));
}

void ToolFixture::expect_refusals(std::initializer_list<Refusal> refusals) {
  for (const auto& [tool, arguments, message] : refusals) {
    // Arguments may be very long, so the trace shows at most 500 characters of them.
    SCOPED_TRACE(fmt::format("{} {}", tool, arguments.substr(0, 500)));
    const std::size_t calls_before = node.call_count();
    expect_error(server->call(tool, arguments), "invalid_args", message);
    EXPECT_EQ(node.call_count(), calls_before);
  }
}

void ToolFixture::expect_answer(const Json& result, std::string_view answer) {
  const Json value = Json::parse(answer);
  // The text must be the pretty form of the same value, however the expected answer is laid out.
  expect_result(result, false, to_pretty_json(value), value);
}

void ToolFixture::expect_error(const Json& result, std::string_view code,
                               std::string_view message) {
  const Json value = json_object({{"code", code}, {"message", message}});
  // The text of an error is the message, a line break and then the value as compact JSON.
  expect_result(result, true, fmt::format("{}\n{}", message, value.dump()), value);
}

}  // namespace corvenna
