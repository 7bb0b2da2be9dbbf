/*
 * Stores each group's trees as nested protobuf messages and finds their nodes by uuid through
 * tree_places, which holds a pointer and a depth for each. A node's uuid derives from its place
 * and its name, so sending the same tree again finds the nodes it made before and adds just the
 * new ones. Replies are copies of a node with everything below it.
 */
#include <algorithm>

#include "base/text.h"
#include "standin/handlers.h"

namespace corvenna::standin {
namespace {

using ChildSpecs = google::protobuf::RepeatedPtrField<v1::TreeChildSpec>;

/// Protobuf decodes nothing deeper, so a deeper tree could never be read back.
constexpr int MAX_DEPTH = 100;

std::string label_or_default(const std::string& label) { return label.empty() ? "Plan" : label; }

/// Names that differ only in case or in the space around them name the same node.
std::string normalized(std::string_view name) { return fold_case(trim_whitespace(name)); }

StatusResult<TreePlace> find_place(const Group& group, const Bytes& uuid) {
  const auto found = group.tree_places.find(uuid);
  if (found == group.tree_places.end()) {
    return refusal(StatusCode::NotFound, "the group has no such tree node");
  }
  return found->second;
}

StatusResult<void> check_depth(int depth) {
  if (depth <= MAX_DEPTH) return {};
  return refusal(StatusCode::InvalidArgument,
                 fmt::format("a tree may be at most {} levels deep", MAX_DEPTH));
}

// Counts the levels below a node: no children give 0, and a child that has a child of its own
// gives 2.
int height_of(const ChildSpecs& children) {
  int height = 0;
  for (const auto& child : children) height = std::max(height, 1 + height_of(child.children()));
  return height;
}

/// The node `name` under `parent`, or among the roots if that is null. It is added if it is new.
TreePlace ensure_node(Group& group, const TreePlace* parent, const std::string& name,
                      const std::string& label) {
  // A child's uuid hangs on its parent and name, a root's on the group, label and name. The same
  // root name under two labels thus makes two trees, whereas a known child is found whatever label
  // is given.
  const Bytes uuid = parent != nullptr ? derive_uuid({parent->node->uuid(), normalized(name)})
                                       : derive_uuid({group.id, "tree", label, normalized(name)});
  // A known node is returned unchanged, so " Goals " after "goals" keeps the first spelling, and
  // the first label.
  if (const auto known = find_place(group, uuid)) return *known;

  // tree_places keeps the address of this node. RepeatedPtrField holds its messages by pointer, so
  // adding siblings does not move them; group.trees must keep its elements in place as well.
  v1::TreeNode& node =
      parent != nullptr ? *parent->node->add_children() : group.trees.emplace_back();
  node.set_uuid(uuid);
  node.set_name(name);
  node.set_label(label);
  node.set_group_id(group.id);
  // The new node is already counted, so the first child gets ordinal 0.
  if (parent != nullptr) node.set_ordinal(parent->node->children_size() - 1);
  return group.tree_places[uuid] = {&node, parent != nullptr ? parent->depth + 1 : 0};
}

void ensure_children(Group& group, TreePlace parent, const ChildSpecs& children,
                     const std::string& label) {
  // Children are merged in: those the request leaves out stay, and a name listed twice leads to
  // one node.
  for (const v1::TreeChildSpec& child : children) {
    ensure_children(group, ensure_node(group, &parent, child.name(), label), child.children(),
                    label);
  }
}

}  // namespace

StatusResult<v1::TreeNode> upsert_tree(Context& context, const v1::UpsertTreeRequest& request) {
  Group& group = context.group;
  const std::string label = label_or_default(request.label());
  // A root uuid takes precedence over the root name, and must be known already; a name may make a
  // new root.
  ASSIGN_OR_RETURN(const TreePlace root,
                   request.root_uuid().empty()
                       ? ensure_node(group, nullptr, request.root_name(), label)
                       : find_place(group, request.root_uuid()));
  // Checked before any child is added, so a refused request leaves none of them behind. A root at
  // depth 98 with two levels of children comes to 100 and passes; three levels are refused.
  RETURN_IF_ERROR(check_depth(root.depth + height_of(request.children())));
  ensure_children(group, root, request.children(), label);
  return *root.node;
}

StatusResult<v1::TreeNode> get_tree(Context& context, const v1::GetTreeRequest& request) {
  ASSIGN_OR_RETURN(const TreePlace root, find_place(context.group, request.root_uuid()));
  return *root.node;
}

StatusResult<v1::TreeNode> add_child(Context& context, const v1::AddChildRequest& request) {
  ASSIGN_OR_RETURN(const TreePlace parent, find_place(context.group, request.parent_uuid()));
  RETURN_IF_ERROR(check_depth(parent.depth + 1));
  return *ensure_node(context.group, &parent, request.name(), label_or_default(request.label()))
              .node;
}

}  // namespace corvenna::standin
