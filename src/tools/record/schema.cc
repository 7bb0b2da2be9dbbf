/*
 * Turns field types and record descriptions into JSON Schema fragments and assembles the finished
 * document. The overloads of of() give the inline schemas of leaf types, which nullable, array_of,
 * object and with_tag wrap or extend. refer_to files a named type in definitions_ and leaves a
 * $ref in its place. finish moves those definitions into the root schema, so it has to come last.
 */
#include "src/tools/record/schema.h"

#include <utility>

namespace corvenna {

Json SchemaBuilder::of(Kind<std::string>) { return json_object({{"type", "string"}}); }

Json SchemaBuilder::of(Kind<bool>) { return json_object({{"type", "boolean"}}); }

Json SchemaBuilder::of(Kind<Flag>) {
  return json_object({{"type", "boolean"}, {"default", false}});
}

// In draft 2020-12 a format is by default only an annotation, so the lower bound is stated as a
// minimum as well.
Json SchemaBuilder::of(Kind<std::uint32_t>) {
  return json_object({{"type", "integer"}, {"format", "uint32"}, {"minimum", 0}});
}

Json SchemaBuilder::of(Kind<std::int32_t>) {
  return json_object({{"type", "integer"}, {"format", "int32"}});
}

Json SchemaBuilder::of(Kind<std::int64_t>) {
  return json_object({{"type", "integer"}, {"format", "int64"}});
}

Json SchemaBuilder::of(Kind<float>) {
  return json_object({{"type", "number"}, {"format", "float"}});
}

Json SchemaBuilder::of(Kind<StringMap>) {
  return json_object({{"type", "object"}, {"additionalProperties", of(Kind<std::string>())}});
}

// The empty schema admits any JSON value.
Json SchemaBuilder::of(Kind<Json>) { return Json::object(); }

// Being no template, this overload wins over the one for std::vector<T>, so a list of strings gets
// an empty default that other lists lack.
Json SchemaBuilder::of(Kind<std::vector<std::string>>) {
  Json schema = array_of(of(Kind<std::string>()));
  schema["default"] = Json::array();
  return schema;
}

Json SchemaBuilder::nullable(Json schema) {
  // A "string" type becomes ["string", "null"]. The empty schema of a Json field has no type to
  // widen and admits null already.
  if (const auto type = schema.find("type"); type != schema.end()) {
    *type = Json::array({*type, "null"});
  }
  schema["default"] = nullptr;
  return schema;
}

Json SchemaBuilder::array_of(Json items) {
  return json_object({{"type", "array"}, {"items", std::move(items)}});
}

Json SchemaBuilder::object(const RecordHead& head, std::span<const Property> properties) {
  Json schema = json_object({{"type", "object"}, {"description", head.description}});
  if (head.rejects_unknown_keys) schema["additionalProperties"] = false;
  for (const Property& property : properties) {
    Json& published = schema["properties"][property.key] = property.schema;
    // The description goes on this property's copy. Beside a $ref it describes the use, and the
    // shared definition keeps its own.
    if (!property.description.empty()) published["description"] = property.description;
    if (property.required) schema["required"].push_back(property.key);
  }
  return schema;
}

Json SchemaBuilder::with_tag(Json object, std::string_view key, std::string_view value) {
  object["properties"][key] = json_object({{"type", "string"}, {"const", value}});
  Json& required = object["required"];
  required.insert(required.begin(), Json(key));
  return object;
}

Json SchemaBuilder::refer_to(std::string_view name, const std::function<Json()>& define) {
  // The name is entered first, so that a record that holds itself is defined only once.
  if (const auto [entry, is_new] = definitions_.try_emplace(std::string(name)); is_new) {
    // The iterator is held while define() may add further definitions, so definitions_ must be a
    // container whose iterators survive insertion.
    entry->second = define();
  }
  return json_object({{"$ref", "#/$defs/" + std::string(name)}});
}

Json SchemaBuilder::finish(Json schema, std::string_view title) {
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["title"] = title;
  if (!definitions_.empty()) schema["$defs"] = std::move(definitions_);
  return schema;
}

}  // namespace corvenna
