/*
 * Declares the arguments of the tree tools, including the recursive record for a subtree. The
 * reader fills them from JSON objects or arrays, and the handlers in trees.cc decode the hex uuids
 * and build the requests. Vectors may be absent and are then empty, but unlike the optional
 * members they may not be null.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct TreeChildArg {
  std::string name;
  // A vector may be declared with the still incomplete TreeChildArg as its element type, which is
  // what lets the struct contain itself; a std::array or a plain member could not.
  std::vector<TreeChildArg> children;

  // Names only a pointer to `children`, so describing the record does not recurse; the reader
  // calls record() again for each nested child. In array form ["a", [["b"], ["c"]]] is a node "a"
  // with the children "b" and "c", in that order.
  static constexpr auto record() {
    using Self = TreeChildArg;
    return Record(
        "TreeChildArg",
        "One node of a subtree to create with `tree_upsert`: a name plus its ordered\n"
        "children, recursively. Sibling names must be distinct (by normalized form).",
        field("name", &Self::name, "The child node's name (normalized-unique among its siblings)."),
        field("children", &Self::children, "The child's own ordered children (nested subtree)."));
  }
};

struct TreeGetArgs {
  std::string group_id;
  std::string root_uuid_hex;

  static constexpr auto record() {
    using Self = TreeGetArgs;
    return Record("TreeGetArgs",
                  "Arguments for `tree_get` — read a full ordered tree memory rooted at\n"
                  "`root_uuid`, children in ordinal order (`MemoryService.GetTree`).",
                  field("group_id", &Self::group_id,
                        "The tenant group — routes to the owner shard hosting the tree."),
                  field("root_uuid_hex", &Self::root_uuid_hex,
                        "The 16-byte root node uuid, hex-encoded (as returned by `tree_upsert` /\n"
                        "`tree_add_child`)."));
  }
};

struct TreeUpsertArgs {
  std::string group_id;
  std::string root_name;
  std::vector<TreeChildArg> children;
  std::optional<std::string> label;
  std::optional<std::string> root_uuid_hex;

  // In array form a later field can be reached only past the earlier ones. To give a label without
  // children, pass an empty array in their place, as in ["g", "root", [], "L"]; null there is
  // refused because `children` is a vector.
  static constexpr auto record() {
    using Self = TreeUpsertArgs;
    return Record(
        "TreeUpsertArgs",
        "Arguments for `tree_upsert` — create (or idempotently extend) an ordered\n"
        "tree memory (`MemoryService.UpsertTree`). Idempotent by name.",
        field("group_id", &Self::group_id,
              "The tenant group — routes to the owner shard that hosts the tree."),
        field("root_name", &Self::root_name, "The root node's name."),
        field("children", &Self::children,
              "The root's ordered children (recursive). Omitted ⇒ a bare root."),
        field("label", &Self::label,
              "The node label for every node in the tree. Omitted ⇒ the default `Plan`."),
        field("root_uuid_hex", &Self::root_uuid_hex,
              "Optional: an existing 16-byte root uuid (hex-encoded) to extend in place.\n"
              "Omitted ⇒ the root uuid is derived deterministically from\n"
              "`(group_id, label, root_name)`, so a re-run addresses the same tree."));
  }
};

struct TreeAddChildArgs {
  std::string group_id;
  std::string parent_uuid_hex;
  std::string name;
  // The last field and optional, so the array form may simply stop after the name.
  std::optional<std::string> label;

  static constexpr auto record() {
    using Self = TreeAddChildArgs;
    return Record(
        "TreeAddChildArgs",
        "Arguments for `tree_add_child` — append one child under an existing tree\n"
        "node (`MemoryService.AddChild`).",
        field("group_id", &Self::group_id, "The tenant group — routes to the owner shard."),
        field("parent_uuid_hex", &Self::parent_uuid_hex,
              "The 16-byte parent node uuid, hex-encoded, to append under."),
        field("name", &Self::name,
              "The new child node's name (normalized-unique among the parent's children)."),
        field("label", &Self::label, "The child's label. Omitted ⇒ the default `Plan`."));
  }
};

}  // namespace corvenna
