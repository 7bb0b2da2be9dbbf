/*
 * Sends the unary calls of the pack service, with arguments that tie an invocation to particular
 * packs. Apart from listing, the CIDs concerned are signed beside the group, so an invocation for
 * one pack does not name another. Mounting, updating, installing and forking take the group from
 * the request; listing and comparing use the client's group_id_. Arguments are gathered before the
 * request is moved into unary().
 */
#include "sdk/src/client/client.h"
#include "sdk/src/client/services.h"

namespace corvenna {

Call<v1::ListPacksResponse> CorvennaClient::list_packs(v1::ListPacksRequest request) const {
  return unary<v1::ListPacksResponse>({PACK_SERVICE, "ListPacks"}, std::move(request));
}

Call<v1::PackDiff> CorvennaClient::diff_packs(v1::DiffPacksRequest request) const {
  // Both sides of the comparison are named under separate keys, so exchanging base and target
  // gives a different invocation.
  InvocationArgs args = {group_arg(group_id_),
                         InvocationArg::bytes("base_pack_cid", request.base_pack_cid()),
                         InvocationArg::bytes("target_pack_cid", request.target_pack_cid())};
  return unary<v1::PackDiff>({PACK_SERVICE, "DiffPacks"}, std::move(request), std::move(args));
}

Call<v1::PackMount> CorvennaClient::mount_pack(v1::MountPackRequest request) const {
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("pack_cid", request.pack_cid())};
  return unary<v1::PackMount>({PACK_SERVICE, "MountPack"}, std::move(request), std::move(args));
}

Call<v1::UnmountPackResponse> CorvennaClient::unmount_pack(v1::UnmountPackRequest request) const {
  // Has the same arguments as mounting; the command derived from the method name tells the two
  // apart.
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("pack_cid", request.pack_cid())};
  return unary<v1::UnmountPackResponse>({PACK_SERVICE, "UnmountPack"}, std::move(request),
                                        std::move(args));
}

Call<v1::PackUpdatePreview> CorvennaClient::prepare_mount_update(
    v1::PrepareMountUpdateRequest request) const {
  // The key is "target_pack_cid" and not "pack_cid", as the update is bound to the pack it leads
  // to. Other request fields are not signed.
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("target_pack_cid", request.target_pack_cid())};
  return unary<v1::PackUpdatePreview>({PACK_SERVICE, "PrepareMountUpdate"}, std::move(request),
                                      std::move(args));
}

Call<v1::PackMount> CorvennaClient::confirm_mount_update(
    v1::ConfirmMountUpdateRequest request) const {
  // Names the target again, because nothing is kept from prepare_mount_update(). The caller must
  // repeat the CID that was previewed.
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("target_pack_cid", request.target_pack_cid())};
  return unary<v1::PackMount>({PACK_SERVICE, "ConfirmMountUpdate"}, std::move(request),
                              std::move(args));
}

Call<v1::InstalledPack> CorvennaClient::install_pack_from_url(
    v1::InstallPackFromUrlRequest request) const {
  // The pack is identified by its CID; where it is fetched from is not among the signed arguments.
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("pack_cid", request.pack_cid())};
  return unary<v1::InstalledPack>({PACK_SERVICE, "InstallPackFromUrl"}, std::move(request),
                                  std::move(args));
}

Call<v1::ForkPackResponse> CorvennaClient::fork_pack(v1::ForkPackRequest request) const {
  InvocationArgs args = {group_arg(request.group_id()),
                         InvocationArg::bytes("pack_cid", request.pack_cid())};
  return unary<v1::ForkPackResponse>({PACK_SERVICE, "ForkPack"}, std::move(request),
                                     std::move(args));
}

}  // namespace corvenna
