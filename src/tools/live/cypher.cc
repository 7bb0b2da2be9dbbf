/*
 * Runs a Cypher query and converts values in both directions: parameters go out as a protobuf
 * Struct, and result cells come back from PValue to JSON. An optional content id decides which
 * client issues the query, one for that content or one for the group. Malformed arguments are
 * refused before a request is sent.
 */
#include "src/tools/live/cypher.h"

#include <fmt/format.h>

#include "base/hex.h"
#include "sdk/src/canonical/content.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

namespace protobuf = google::protobuf;

/// Not decode_hex_argument(): the two messages here call the argument by different names.
ToolResult<ContentId> decode_content_id(std::string_view text) {
  // Text that is good hex but of the wrong length passes this step and is refused below, with both
  // lengths in the message.
  const auto bytes = hex_decode(text);
  if (!bytes) {
    return error_result(ToolError::InvalidArgs, "content_id_hex is not hex: " + bytes.error());
  }
  if (const auto content_id = to_byte_array<sizeof(ContentId)>(*bytes)) return *content_id;
  return error_result(ToolError::InvalidArgs, fmt::format("content_id must be {} bytes, got {}",
                                                          sizeof(ContentId), bytes->size()));
}

// Declared ahead because the two converters call each other for nested objects.
protobuf::Struct json_to_struct(Json object);

/// Every number becomes a double, the only kind that a protobuf Value has.
protobuf::Value json_to_proto_value(Json json) {
  protobuf::Value value;
  if (json.is_boolean()) {
    value.set_bool_value(json.get<bool>());
  } else if (json.is_number()) {
    // Integers beyond 2^53 can lose their last digits here: 9007199254740993 becomes
    // 9007199254740992.
    value.set_number_value(json.get<double>());
  } else if (json.is_string()) {
    value.set_string_value(std::move(json.get_ref<std::string&>()));
  } else if (json.is_array()) {
    // Asking for the mutable list selects the list kind even if the loop adds nothing, so [] is
    // sent as an empty list and not as an unset value.
    protobuf::ListValue& list = *value.mutable_list_value();
    for (Json& element : json) *list.add_values() = json_to_proto_value(std::move(element));
  } else if (json.is_object()) {
    *value.mutable_struct_value() = json_to_struct(std::move(json));
  } else {
    // Takes JSON null and any kind that the branches above do not name.
    value.set_null_value(protobuf::NULL_VALUE);
  }
  return value;
}

protobuf::Struct json_to_struct(Json object) {
  protobuf::Struct converted;
  // The argument must already be known to be an object; json_to_proto_value() and execute_cypher()
  // both check before they call.
  for (auto& [key, member] : object.get_ref<Json::object_t&>()) {
    (*converted.mutable_fields())[key] = json_to_proto_value(std::move(member));
  }
  return converted;
}

// Recurses through lists and maps. Integers stay integers on this way back, unlike outgoing
// parameters, and a null value and an unset one both become JSON null.
Json pvalue_to_json(const v1::PValue& value) {
  switch (value.kind_case()) {
    case v1::PValue::kBoolValue:
      return value.bool_value();
    case v1::PValue::kIntValue:
      return value.int_value();
    case v1::PValue::kDoubleValue:
      return value.double_value();
    case v1::PValue::kStringValue:
      return value.string_value();
    case v1::PValue::kValue6:
      return value.value_6();
    case v1::PValue::kListValue:
      return json_array(value.list_value().items(), pvalue_to_json);
    case v1::PValue::kMapValue:
      return json_map(value.map_value().entries(), pvalue_to_json);
    case v1::PValue::kNullValue:
    case v1::PValue::KIND_NOT_SET:
      break;
  }
  return nullptr;
}

Json row_json(const v1::PRow& row) { return json_array(row.values(), pvalue_to_json); }

Json cypher_response_json(const v1::CypherResponse& response) {
  return json_object({
      {"columns", json_array(response.columns())},
      {"rows", json_array(response.rows(), row_json)},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::execute_cypher(ExecuteCypherArgs args) {
  std::optional<ContentId> content_id;
  if (args.content_id_hex) {
    ASSIGN_OR_CO_RETURN(content_id, decode_content_id(*args.content_id_hex));
  }
  // A content id changes the subject of the query, but the group id is still passed along with it.
  const auto client = content_id
                          ? content_client(canonical::content_acl_id(*content_id), args.group_id)
                          : group_client(args.group_id);
  // Has to come before json_to_struct(), which takes an object for granted.
  if (args.params && !args.params->is_object()) {
    co_return invalid_args("execute_cypher", "params must be a JSON object");
  }

  v1::CypherRequest request;
  request.set_query(std::move(args.query));
  // Touching mutable_params() marks the field as present, so this runs only when params were
  // given; an explicit {} is sent as an empty Struct, and omitted params leave the field unset.
  if (args.params) *request.mutable_params() = json_to_struct(*std::move(args.params));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.execute_cypher(std::move(request)));
  co_return cypher_response_json(response);
}

}  // namespace corvenna
