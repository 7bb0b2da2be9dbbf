/*
 * Installs a pack either from a URL that the node fetches or from a local file streamed by this
 * process. The expected CID is parsed first for both sources, then the source variant picks one of
 * two helpers. Each helper builds its own request and returns the same `Call` type. The tool can
 * therefore await and render the result in one place.
 */
#include "src/tools/live/packs/install.h"

#include "base/text.h"
#include "sdk/src/pack/upload.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/identifiers.h"
#include "src/tools/live/packs/operation_id.h"
#include "src/tools/live/packs/render_installed.h"

namespace corvenna {
namespace {

constexpr std::uint64_t MIB = std::uint64_t{1} << 20;

/// The rest of a URL is for the node to judge, since it does the fetching.
bool valid_https_url(std::string_view url) {
  constexpr std::string_view SCHEME = "https://";
  return url.starts_with(SCHEME) && url.size() > SCHEME.size() && !contains_whitespace(url);
}

// Takes its strings by value so that they can be moved into the request. The operation id has a
// prefix of its own, which tells URL installs from file installs.
Call<v1::InstalledPack> install_from_url(const CorvennaClient& client, std::string group_id,
                                         Bytes cid, std::string url) {
  v1::InstallPackFromUrlRequest request;
  request.set_url(std::move(url));
  request.set_pack_cid(std::move(cid));
  request.set_operation_id(operation_id("pack-install-url"));
  request.set_group_id(std::move(group_id));
  return client.install_pack_from_url(std::move(request));
}

// Takes ownership of the open descriptor and passes it on to the upload.
Call<v1::InstalledPack> install_from_file(const CorvennaClient& client, std::string group_id,
                                          Bytes cid, FileDescriptor file) {
  InstallPackOptions options;
  options.operation_id = operation_id("pack-install");
  options.pack_cid = std::move(cid);
  options.group_id = std::move(group_id);
  // With MIB at 1,048,576 this comes to 536,870,912.
  options.max_bytes = 512 * MIB;
  options.limit_2 = 1024 * MIB;
  options.limit_3 = 131'072;
  options.limit_4 = 1'000'000;
  options.limit_5 = 4'000'000;
  options.limit_6 = MIB;
  options.limit_7 = 8 * MIB;
  return pack::install_pack_from(client, std::move(file), std::move(options));
}

}  // namespace

Task<ToolOutcome> LiveTools::pack_install(PackInstallArgs args) {
  ASSIGN_OR_CO_RETURN(auto cid, parse_pack_cid("pack_cid", args.pack_cid));
  const auto client = group_client(args.group_id);

  // Filled by exactly one branch below. A branch that fails returns first, so an empty call is
  // never awaited.
  Call<v1::InstalledPack> install;
  if (auto* remote = std::get_if<PackInstallSource::HttpsUrl>(&args.source.variant)) {
    if (!valid_https_url(remote->url)) {
      co_return invalid_args("pack_install", "source.url must be a non-empty HTTPS URL");
    }
    // The group id is copied here, while the CID and URL are moved because nothing reads them
    // afterwards.
    install = install_from_url(client, args.group_id, std::move(cid), std::move(remote->url));
  } else {
    // Cannot throw for a variant holding a value, since `LocalFile` is the only alternative left
    // once `HttpsUrl` is ruled out.
    auto& local = std::get<PackInstallSource::LocalFile>(args.source.variant);
    ASSIGN_OR_CO_RETURN(auto file, co_await open_local_file(std::move(local.file_path)));
    install = install_from_file(client, args.group_id, std::move(cid), std::move(file));
  }

  // Errors from either source surface here, as both share this await.
  ASSIGN_OR_CO_RETURN(const auto installed, co_await std::move(install));
  co_return installed_pack_json(installed);
}

}  // namespace corvenna
