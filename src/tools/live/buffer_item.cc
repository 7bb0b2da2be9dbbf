/*
 * Turns a session buffer item into JSON, with the message it wraps nested under `message`. An item
 * without a message gets a null there, so the key is present either way and a reader can tell
 * absence from blank content.
 */
#include "src/tools/live/buffer_item.h"

#include "base/utf8.h"

namespace corvenna {
namespace {

Json session_message_json(const v1::SessionMessage& message) {
  return json_object({
      {"attention0", message.attention0()},
      {"content", utf8_lossy(message.content())},
      {"kind", message.kind()},
      {"last_touch_us", message.last_touch_us()},
      {"source_description", message.source_description()},
      {"t_ref_us", message.t_ref_us()},
  });
}

}  // namespace

Json session_buffer_item_json(const v1::SessionBufferItem& item) {
  return json_object({
      {"attention", item.attention()},
      {"message", item.has_message() ? session_message_json(item.message()) : Json()},
      {"seq", item.seq()},
  });
}

}  // namespace corvenna
