/*
 * Installs packs, lists them, and mounts, unmounts or swaps them within a group. An upload is
 * joined from its chunks and stored under the CID in its header; a mount then refers to an
 * installed pack by that CID. A swap takes two calls: prepare_mount_update hands out a digest and
 * a token for a pair of CIDs, and confirm_mount_update accepts them once. Both mount_pack and the
 * confirmation end in place_mount, which fills in all that does not come from the settings. The
 * handlers rely on the caller's lock on the node.
 */
#include <algorithm>

#include "standin/handlers.h"
#include "standin/page.h"

// A pack is opaque bytes here. Its CID is taken on trust, so it is never more than unverified.

namespace corvenna::standin {
namespace {

StatusResult<Bytes> join_artefact(Upload<v1::PackChunk> chunks) {
  Bytes artefact;
  for (const v1::PackChunk& chunk : chunks) {
    // Each chunk must start where the bytes so far end, which rules out gaps, overlaps and
    // reordering. After chunks of 4 and 3 bytes, the next must have offset 7.
    if (chunk.offset() != artefact.size()) {
      return refusal(StatusCode::InvalidArgument, "a chunk is not at its offset");
    }
    artefact += chunk.data();
  }
  // Without this mark, an upload cut short between two chunks would look like a smaller but
  // complete artefact.
  if (!chunks.back().last()) {
    return refusal(StatusCode::InvalidArgument, "the upload ends before its last chunk");
  }
  return artefact;
}

// The pointer leads into the group's vector of packs, so it must not be kept past the next
// push_back, which install_pack does.
StatusResult<const Pack*> find_pack(const Group& group, const Bytes& cid) {
  const auto found = std::ranges::find_if(
      group.packs, [&](const Pack& pack) { return pack.info.pack_cid() == cid; });
  if (found == group.packs.end()) {
    return refusal(StatusCode::NotFound, "the pack is not installed in the group");
  }
  return &*found;
}

// Returns a copy, so the caller may erase the mount and still use its settings.
StatusResult<v1::PackMount> find_mount(const Group& group, const Bytes& cid) {
  const auto found = group.mounts.find(cid);
  if (found == group.mounts.end()) {
    return refusal(StatusCode::NotFound, "the pack is not mounted in the group");
  }
  return found->second;
}

/// Mounts the pack `cid` with the settings in `mount`.
StatusResult<v1::PackMount> place_mount(Context& context, const Bytes& cid, v1::PackMount mount) {
  // Looked up before anything is stored, so an unknown pack leaves the mounts untouched.
  ASSIGN_OR_RETURN(const Pack* pack, find_pack(context.group, cid));
  mount.set_group_id(context.group.id);
  mount.set_pack_cid(cid);
  mount.set_pack_scope_id(pack->info.pack_scope_id());
  mount.set_enabled(true);
  mount.set_mounted_at_us(context.now_us);
  mount.set_mounted_by_did(to_string(context.issuer));
  // Assigning through the index replaces a mount that is already there, so a CID has at most one
  // mount in a group.
  return context.group.mounts[cid] = std::move(mount);
}

}  // namespace

StatusResult<v1::InstalledPack> install_pack(Context& context, Upload<v1::PackChunk> chunks) {
  if (!chunks.front().header().has_install()) {
    return refusal(StatusCode::InvalidArgument, "the upload does not begin with its header");
  }
  const v1::InstallPackHeader& header = chunks.front().header().install();
  ASSIGN_OR_RETURN(Bytes artefact, join_artefact(chunks));
  // A maximum of 0 means that the header sets no limit.
  if (header.max_bytes() != 0 && artefact.size() > header.max_bytes()) {
    return refusal(StatusCode::InvalidArgument, "the artefact is larger than its header allows");
  }
  // Here not finding the pack is the normal case. Sending the same bytes again returns the first
  // installation's info, with its original time and scope id, so an upload can be repeated without
  // adding a second entry.
  if (const auto installed = find_pack(context.group, header.pack_cid())) {
    if ((*installed)->artefact == artefact) return (*installed)->info;
    return refusal(StatusCode::AlreadyExists, "other bytes are installed under this CID");
  }

  v1::InstalledPack info;
  info.set_pack_cid(header.pack_cid());
  // Counts 1, 2, 3 in order of installation. The ids stay unique within the group because packs
  // are never removed.
  info.set_pack_scope_id(context.group.packs.size() + 1);
  info.set_state(v1::PACK_STATE_READY);
  info.set_verification(v1::PACK_VERIFICATION_STATUS_UNVERIFIED);
  info.set_uncompressed_bytes(artefact.size());
  info.set_installed_at_us(context.now_us);
  // The artefact is moved away here, so its size had to be read before.
  context.group.packs.push_back({info, std::move(artefact)});
  return info;
}

StatusResult<v1::ListPacksResponse> list_packs(Context& context,
                                               const v1::ListPacksRequest& request) {
  const auto& packs = context.group.packs;
  // Page tokens are positions in this vector. They stay right between calls because packs are only
  // ever appended.
  ASSIGN_OR_RETURN(const Page page, page_of(packs.size(), request.page_token(), request.limit()));
  v1::ListPacksResponse response;
  for (std::size_t index = page.begin; index < page.end; ++index) {
    *response.add_packs() = packs[index].info;
  }
  response.set_next_page_token(page.next_token);
  return response;
}

StatusResult<v1::PackMount> mount_pack(Context& context, const v1::MountPackRequest& request) {
  v1::PackMount settings;
  // A weight of 0 that was sent is kept as 0; only one that was left out becomes 1.
  settings.set_trust_weight(request.has_trust_weight() ? request.trust_weight() : 1);
  settings.set_allow_procedures(request.allow_procedures());
  return place_mount(context, request.pack_cid(), std::move(settings));
}

StatusResult<v1::UnmountPackResponse> unmount_pack(Context& context,
                                                   const v1::UnmountPackRequest& request) {
  // Used only for its error: unmounting a pack that is not mounted is NotFound and not a silent
  // success.
  RETURN_IF_ERROR(find_mount(context.group, request.pack_cid()));
  context.group.mounts.erase(request.pack_cid());
  v1::UnmountPackResponse response;
  response.set_pack_cid(request.pack_cid());
  return response;
}

StatusResult<v1::PackUpdatePreview> prepare_mount_update(
    Context& context, const v1::PrepareMountUpdateRequest& request) {
  Group& group = context.group;
  // The difference is left out: an empty one would say that the packs are alike.
  v1::PackUpdatePreview preview;
  ASSIGN_OR_RETURN(*preview.mutable_current_mount(), find_mount(group, request.current_pack_cid()));
  ASSIGN_OR_RETURN(const Pack* target, find_pack(group, request.target_pack_cid()));
  *preview.mutable_target_pack() = target->info;
  // Depends on nothing but the two CIDs and their order, so confirm_mount_update can compute it
  // again from its own request.
  preview.set_preview_digest(derive_uuid({request.current_pack_cid(), request.target_pack_cid()}));
  // If this pair was previewed before and not yet confirmed, try_emplace keeps the earlier token,
  // so both previews can be confirmed with it. The new uuid is then dropped, and only the group's
  // serial has moved on.
  const auto token = group.update_tokens.try_emplace(preview.preview_digest(), group.new_uuid());
  preview.set_confirmation_token(token.first->second);
  return preview;
}

StatusResult<v1::PackMount> confirm_mount_update(Context& context,
                                                 const v1::ConfirmMountUpdateRequest& request) {
  Group& group = context.group;
  const Bytes digest = derive_uuid({request.current_pack_cid(), request.target_pack_cid()});
  const auto token = group.update_tokens.find(digest);
  // The test for end() must come before the token is compared, since there is nothing to
  // dereference when the pair was never previewed.
  if (request.preview_digest() != digest || token == group.update_tokens.end() ||
      request.confirmation_token() != token->second) {
    return refusal(StatusCode::FailedPrecondition, "no such update has been previewed");
  }
  // The token is spent before the mount is looked up. If the mount has gone since the preview, the
  // update fails and needs a new preview.
  group.update_tokens.erase(token);

  ASSIGN_OR_RETURN(auto settings, find_mount(group, request.current_pack_cid()));
  // Erasing comes before placing: if both CIDs are the same, the other order would delete the
  // mount just made. The target is still installed, because a token exists only for a pack that
  // the preview found, and packs are not removed.
  group.mounts.erase(request.current_pack_cid());
  return place_mount(context, request.target_pack_cid(), std::move(settings));
}

}  // namespace corvenna::standin
