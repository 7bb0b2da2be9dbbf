/*
 * Holds the plumbing that the tool handlers have in common. `Shared` is built once from the
 * profile, endpoint and allowed roots; each `LiveTools` then borrows its parts by reference and
 * adds the reply output of its own call. Handlers get their clients here, already loaded with the
 * stored delegations for the subject, and resolve local files or base64 bodies here too. File
 * access goes through `AllowedRoots` and runs inside `run_blocking`.
 */
#include "src/tools/live/live_tools.h"

#include "base/base64.h"
#include "base/blocking.h"
#include "base/text.h"
#include "src/audience.h"
#include "src/diagnostic.h"

namespace corvenna {
namespace {

std::expected<Bytes, std::string> decode_body(const std::string& base64) {
  auto bytes = base64_decode(base64);
  if (!bytes) return failure("invalid base64: {}", bytes.error());
  return bytes;
}

// A failed open passes on the message from `roots`; a failed read builds its own, which names the
// path.
std::expected<Bytes, std::string> read_local_file(const AllowedRoots& roots,
                                                  const std::string& path) {
  ASSIGN_OR_RETURN(const auto file, roots.open(path));
  auto bytes = file.read_all();
  if (!bytes) {
    return failure("reading local file {}: {}", quote_string(path), bytes.error().message);
  }
  return *std::move(bytes);
}

}  // namespace

IoResult<std::shared_ptr<LiveTools::Shared>> LiveTools::Shared::with_allowed_roots(
    Profile profile, std::string endpoint, std::span<const Path> allowed_roots) {
  ASSIGN_OR_RETURN(const auto audience_did, configured_audience_did());
  ASSIGN_OR_RETURN(auto roots, AllowedRoots::create(allowed_roots));
  // `make_shared` calls the constructor from outside the class, which is why that constructor has
  // to be public.
  return std::make_shared<Shared>(std::move(profile), audience_did, std::move(endpoint),
                                  std::move(roots));
}

LiveTools::Shared::Shared(Profile profile, CorvennaDid audience_did, std::string endpoint,
                          AllowedRoots allowed_roots)
    : profile_(std::move(profile)),
      audience_did_(audience_did),
      allowed_roots_(std::move(allowed_roots)),
      transport_({std::move(endpoint)}, RetryPolicy()) {}

LiveTools::LiveTools(Shared& shared, std::shared_ptr<ReplyGate::Output> replies)
    : profile_(shared.profile_),
      audience_did_(shared.audience_did_),
      allowed_roots_(shared.allowed_roots_),
      transport_(shared.transport_),
      subscriptions_(shared.subscriptions_),
      replies_(std::move(replies)) {}

CorvennaClient LiveTools::client(const CorvennaDid& subject, std::string group_id) {
  CorvennaClient built(transport_, profile_.signer, audience_did_, subject, std::move(group_id),
                       replies_);
  // A bad delegation is logged and skipped, never returned as an error: with three stored and one
  // broken, the client still cites the other two.
  for (SharedGrant& grant : profile_.delegations->concerning(subject)) {
    if (!grant->delegation()) {
      diagnostic("skipping undecodable stored delegation");
    } else if (const auto cited = built.cite_grant(std::move(grant)); !cited) {
      diagnostic("skipping invalid stored delegation: " + to_string(cited.error()));
    }
  }
  return built;
}

CorvennaClient LiveTools::group_client(const std::string& group_id) {
  // The id is used twice, to name the subject and as a copy for the client, so the caller may
  // still move its own string afterwards.
  return client(CorvennaDid::group_named(group_id), group_id);
}

CorvennaClient LiveTools::content_client(std::uint64_t content_acl_id, std::string group_id) {
  // The subject is the content ACL rather than the group, so the delegations cited are those for
  // that content.
  return client(CorvennaDid::content(content_acl_id), std::move(group_id));
}

Task<ToolResult<FileDescriptor>> LiveTools::open_local_file(std::string path) const {
  // Capturing by reference works because `path` lives in the coroutine frame, which stays
  // suspended until the blocking call is done.
  auto file = co_await run_blocking([&] { return allowed_roots_.open(path); });
  if (!file) co_return error_result(ToolError::InvalidArgs, std::move(file).error());
  co_return *std::move(file);
}

Task<ToolResult<Bytes>> LiveTools::resolve_bytes(std::optional<std::string> base64,
                                                 std::optional<std::string> file_path) const {
  // The two flags are equal when both or neither is given; the message then tells these cases
  // apart by looking at `base64` alone.
  if (base64.has_value() == file_path.has_value()) {
    co_return error_result(ToolError::InvalidArgs,
                           base64 ? "provide exactly one of the base64 body or file_path, not both"
                                  : "provide the base64 body or a file_path");
  }
  // Exactly one source is set by now, so without `base64` it is valid to dereference `file_path`.
  // Both helpers must return the same type for the conditional to compile.
  auto bytes = co_await run_blocking(
      [&] { return base64 ? decode_body(*base64) : read_local_file(allowed_roots_, *file_path); });
  if (!bytes) co_return error_result(ToolError::InvalidArgs, std::move(bytes).error());
  co_return *std::move(bytes);
}

}  // namespace corvenna
