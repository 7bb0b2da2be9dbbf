/*
 * Reads, creates and extends tree memories through the group's client. Uuids are decoded from hex
 * first, so a malformed one ends the handler before a client is chosen or a request is built. The
 * handlers then await the call and answer with the returned node and its whole subtree as nested
 * JSON.
 */
#include "src/tools/live/trees.h"

#include "base/hex.h"
#include "src/tools/checks.h"
#include "src/tools/live/live_tools.h"

namespace corvenna {
namespace {

// Both recursions are bounded: by the JSON reader's depth limit and by the reply decoder's.

v1::TreeChildSpec tree_child_spec(const TreeChildArg& child) {
  v1::TreeChildSpec node;
  node.set_name(child.name);
  // add_children() appends an empty child and returns a pointer to it, and the finished subtree is
  // assigned through that pointer. Siblings therefore keep the order of the arguments, and a child
  // without children ends the recursion.
  for (const TreeChildArg& nested : child.children) *node.add_children() = tree_child_spec(nested);
  return node;
}

Json tree_node_json(const v1::TreeNode& node) {
  return json_object({
      {"children", json_array(node.children(), tree_node_json)},
      {"group_id", node.group_id()},
      {"label", node.label()},
      {"name", node.name()},
      {"ordinal", node.ordinal()},
      {"uuid", hex_encode(node.uuid())},
  });
}

}  // namespace

Task<ToolOutcome> LiveTools::tree_get(TreeGetArgs args) {
  ASSIGN_OR_CO_RETURN(auto root_uuid, decode_uuid("root_uuid_hex", args.root_uuid_hex));
  const auto client = group_client(args.group_id);

  v1::GetTreeRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_root_uuid(std::move(root_uuid));

  ASSIGN_OR_CO_RETURN(const auto root, co_await client.get_tree(std::move(request)));
  co_return tree_node_json(root);
}

Task<ToolOutcome> LiveTools::tree_upsert(TreeUpsertArgs args) {
  Bytes root_uuid;
  // Without a root_uuid_hex the bytes stay empty and are sent that way. A value that is given but
  // does not decode ends the call; it is not treated as omitted.
  if (args.root_uuid_hex) {
    ASSIGN_OR_CO_RETURN(root_uuid, decode_uuid("root_uuid_hex", *args.root_uuid_hex));
  }
  const auto client = group_client(args.group_id);

  v1::UpsertTreeRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_label(args.label.value_or(""));
  request.set_root_name(std::move(args.root_name));
  // The root's own name and label sit in the request itself, so the conversion starts one level
  // down, at its children.
  for (const TreeChildArg& child : args.children) *request.add_children() = tree_child_spec(child);
  request.set_root_uuid(std::move(root_uuid));

  ASSIGN_OR_CO_RETURN(const auto root, co_await client.upsert_tree(std::move(request)));
  co_return tree_node_json(root);
}

Task<ToolOutcome> LiveTools::tree_add_child(TreeAddChildArgs args) {
  ASSIGN_OR_CO_RETURN(auto parent_uuid, decode_uuid("parent_uuid_hex", args.parent_uuid_hex));
  const auto client = group_client(args.group_id);

  v1::AddChildRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_parent_uuid(std::move(parent_uuid));
  request.set_name(std::move(args.name));
  request.set_label(args.label.value_or(""));

  ASSIGN_OR_CO_RETURN(const auto node, co_await client.add_child(std::move(request)));
  co_return tree_node_json(node);
}

}  // namespace corvenna
