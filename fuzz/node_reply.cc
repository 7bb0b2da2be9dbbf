// What a node answers: as the details of a status, and as the reply to the tool that the first byte
// chooses. A reply that decodes is then served by a real node, so that it reaches the renderer.

#include <algorithm>
#include <memory>

#include "base/runtime.h"
#include "fuzz/target.h"
#include "fuzz/vanished_profile.h"
#include "sdk/src/transport/decode_reply.h"
#include "sdk/src/transport/retry_class.h"
#include "src/server/server.h"
#include "tests/support/scripted_node.h"

namespace corvenna {
namespace {

namespace protobuf = google::protobuf;

/// A good value for every argument that some tool needs.
constexpr auto ARGUMENTS = R"({
  "group_id": "g", "session_id": "s", "content": "", "media_class": "text", "query": "", "user": "u",
  "result_uuid": "", "useful": true, "success": true, "confirm": true, "shard_id": 0, "name": "",
  "root_name": "", "context_text": "", "goal_id": "", "title": "", "status": "",
  "episode_uuid": "00000000-0000-0000-0000-000000000000",
  "goal_uuid": "00000000000000000000000000000000", "job_uuid": "00000000000000000000000000000000",
  "sub_uuid": "00000000000000000000000000000000", "root_uuid_hex": "00000000000000000000000000000000",
  "procedure_uuid": "00000000000000000000000000000000",
  "parent_uuid_hex": "00000000000000000000000000000000",
  "pack_cid": "bafkqaaa", "base_pack_cid": "bafkqaaa", "target_pack_cid": "bafkqaaa",
  "current_pack_cid": "bafkqaaa", "source": ["https_url", "https://example.com"]})";

class Rig {
 public:
  struct Tool {
    std::string name;
    Json arguments;
    std::unique_ptr<protobuf::Message> reply;
  };

  /// Calls each tool once, to learn which reply it expects.
  Rig() {
    Json values = parse_json(ARGUMENTS).value();
    values["file_path"] = root_.write("file", "content").native();
    for (const mcp::Tool& published : server_.list_tools()) {
      if (published.name == "poll_triggers") continue;
      Tool& tool = tools.emplace_back(published.name, Json::object());
      for (const auto& property : published.input_schema.at("properties").items()) {
        if (values.contains(property.key()))
          tool.arguments[property.key()] = values[property.key()];
      }
      const std::size_t calls_before = node_.call_count();
      call(tool, "");
      require(node_.call_count() > calls_before);
      tool.reply = new_reply(node_.calls()[calls_before].path);
    }
    node_.stop_recording();
  }

  mcp::CallToolResult call(const Tool& tool, BytesView reply) {
    node_.always([reply = Bytes(reply)](const NodeCall& call) {
      call.send_bytes(reply);
      call.finish();
    });
    return runtime_.start(server_.call_tool(tool.name, tool.arguments, nullptr)).get().value();
  }

  std::vector<Tool> tools;

 private:
  static std::unique_ptr<protobuf::Message> new_reply(std::string path) {
    std::ranges::replace(path, '/', '.');
    const auto* method =
        protobuf::DescriptorPool::generated_pool()->FindMethodByName(path.substr(1));
    return std::unique_ptr<protobuf::Message>(
        protobuf::MessageFactory::generated_factory()->GetPrototype(method->output_type())->New());
  }

  const ScratchDirectory root_;
  ScriptedNode node_;
  McpServer server_ =
      McpServer::with_allowed_roots(vanished_profile(), node_.address(), {&root_.path(), 1})
          .value();
  Runtime runtime_;
};

}  // namespace

void fuzz(BytesView input) {
  static Rig rig;
  const Rig::Tool& tool = rig.tools[take_choice(input) % rig.tools.size()];

  classify_status({StatusCode::Unavailable, "", Bytes(input)});
  if (const auto decoded = decode_reply(input, *tool.reply); !decoded) {
    return require(decoded.error().message.starts_with("failed to decode Protobuf message: "));
  }

  const mcp::CallToolResult result = rig.call(tool, input);
  // Only these judge a reply, or go on to a second call that may get a reply of the wrong type.
  require(!result.is_error || tool.name == "subscribe" || tool.name == "prove_possession" ||
          tool.name == "pack_update");
  require(result.is_error || Json::accept(result.text));
}

}  // namespace corvenna
