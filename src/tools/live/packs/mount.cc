/*
 * Mounts, unmounts and updates packs in a workspace. Mounting and unmounting are single calls:
 * parse the CID, make the client, send, render. An update takes two calls, since the server first
 * prepares a preview and then accepts a confirmation built from it. Without `confirm` the tool
 * stops after the preview.
 */
#include "src/tools/live/packs/mount.h"

#include "base/hex.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/identifiers.h"
#include "src/tools/live/packs/operation_id.h"
#include "src/tools/live/packs/render_diff.h"

namespace corvenna {
namespace {

// `state` is derived from `enabled` and so never disagrees with it. The "unmounted" state comes
// from `pack_unmount` instead, which has no mount to render.
Json pack_mount_json(const v1::PackMount& mount) {
  return json_object({
      {"allow_procedures", mount.allow_procedures()},
      {"enabled", mount.enabled()},
      {"group_id", mount.group_id()},
      {"mounted_at_us", mount.mounted_at_us()},
      {"mounted_by_did", mount.mounted_by_did()},
      {"pack_cid", pack_cid_string(mount.pack_cid())},
      {"pack_scope_id", mount.pack_scope_id()},
      {"state", mount.enabled() ? "mounted" : "disabled"},
      {"trust_weight", mount.trust_weight()},
  });
}

// Takes the group and both CIDs from the prepared request, and the digest and token from its
// preview, so the confirmation names the very update that was previewed. The operation id is new,
// because confirming is a separate operation from preparing.
v1::ConfirmMountUpdateRequest confirmation_of(const v1::PrepareMountUpdateRequest& update,
                                              const v1::PackUpdatePreview& preview) {
  v1::ConfirmMountUpdateRequest request;
  request.set_group_id(update.group_id());
  request.set_current_pack_cid(update.current_pack_cid());
  request.set_target_pack_cid(update.target_pack_cid());
  request.set_preview_digest(preview.preview_digest());
  request.set_operation_id(operation_id("pack-update-confirm"));
  request.set_confirmation_token(preview.confirmation_token());
  return request;
}

}  // namespace

Task<ToolOutcome> LiveTools::pack_mount(PackMountArgs args) {
  ASSIGN_OR_CO_RETURN(auto cid, parse_pack_cid("pack_cid", args.pack_cid));
  // Reads the group id before it is moved into the request.
  const auto client = group_client(args.group_id);

  v1::MountPackRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_pack_cid(std::move(cid));
  // Left unset when the caller gave no weight, so that the choice is not made here. An explicit 0
  // is still sent.
  if (args.trust_weight) request.set_trust_weight(*args.trust_weight);
  request.set_allow_procedures(args.allow_procedures.value);
  request.set_operation_id(operation_id("pack-mount"));

  ASSIGN_OR_CO_RETURN(const auto mount, co_await client.mount_pack(std::move(request)));
  co_return pack_mount_json(mount);
}

Task<ToolOutcome> LiveTools::pack_unmount(PackUnmountArgs args) {
  ASSIGN_OR_CO_RETURN(auto cid, parse_pack_cid("pack_cid", args.pack_cid));
  const auto client = group_client(args.group_id);

  v1::UnmountPackRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_pack_cid(std::move(cid));
  request.set_operation_id(operation_id("pack-unmount"));

  ASSIGN_OR_CO_RETURN(const auto response, co_await client.unmount_pack(std::move(request)));
  // The reply supplies only the CID. The state is a constant, because a failed call has already
  // returned above.
  co_return json_object({
      {"pack_cid", pack_cid_string(response.pack_cid())},
      {"state", "unmounted"},
  });
}

// Both CIDs are parsed before anything is sent, and each error names its own argument. A confirmed
// update prepares a fresh preview within the same call, so it does not use a digest from an
// earlier one.
Task<ToolOutcome> LiveTools::pack_update(PackUpdateArgs args) {
  ASSIGN_OR_CO_RETURN(auto current, parse_pack_cid("current_pack_cid", args.current_pack_cid));
  ASSIGN_OR_CO_RETURN(auto target, parse_pack_cid("target_pack_cid", args.target_pack_cid));
  const auto client = group_client(args.group_id);

  v1::PrepareMountUpdateRequest request;
  request.set_group_id(std::move(args.group_id));
  request.set_current_pack_cid(std::move(current));
  request.set_target_pack_cid(std::move(target));
  request.set_limit(args.limit.value_or(0));
  request.set_operation_id(operation_id("pack-update-preview"));

  // Passed without a move, because the request is read again below, for the preview's CIDs or for
  // the confirmation.
  ASSIGN_OR_CO_RETURN(const auto preview, co_await client.prepare_mount_update(request));
  // Rendered before the branch, as both replies carry it. It is null when the preview has no diff.
  Json diff = preview.has_diff() ? pack_diff_json(preview.diff()) : Json();
  // Returning here leaves the confirmation unsent. The CIDs shown are those that were sent,
  // rendered back from bytes to text.
  if (!args.confirm) {
    co_return json_object({
        {"confirmed", false},
        {"current_pack_cid", pack_cid_string(request.current_pack_cid())},
        {"diff", std::move(diff)},
        {"preview_digest_hex", hex_encode(preview.preview_digest())},
        {"target_pack_cid", pack_cid_string(request.target_pack_cid())},
    });
  }

  // If this call fails, its error is the whole result and the diff rendered above is dropped.
  ASSIGN_OR_CO_RETURN(const auto mount,
                      co_await client.confirm_mount_update(confirmation_of(request, preview)));
  co_return json_object({
      {"confirmed", true},
      {"diff", std::move(diff)},
      {"mount", pack_mount_json(mount)},
  });
}

}  // namespace corvenna
