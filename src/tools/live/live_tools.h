#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "sdk/src/client/client.h"
#include "src/profile/profile.h"
#include "src/tools/files.h"
#include "src/tools/results.h"
#include "src/tools/subscriptions/subscription_map.h"

namespace corvenna {

/// The tools as one call sees them, with all that they need besides their arguments. Cheap to make:
/// one serves one call, and refers to what every call shares.
class LiveTools {
 public:
  /// What every call of every session shares. There is one for the life of the process, used from
  /// any thread at once.
  class Shared {
   public:
    /// Opens no connection. Fails on an unusable root or audience DID.
    static IoResult<std::shared_ptr<Shared>> with_allowed_roots(
        Profile profile, std::string endpoint, std::span<const Path> allowed_roots);

    Shared(Profile profile, CorvennaDid audience_did, std::string endpoint,
           AllowedRoots allowed_roots);

   private:
    friend class LiveTools;

    const Profile profile_;
    const CorvennaDid audience_did_;
    const AllowedRoots allowed_roots_;
    Transport transport_;
    SubscriptionMap subscriptions_;
  };

  /// `shared` must outlive the tools. The replies of the call's remote calls wait in `replies`, as
  /// mcp::ServerHandler::call_tool() takes it.
  LiveTools(Shared& shared, std::shared_ptr<ReplyGate::Output> replies);

  /// Reads the arguments of the tool `name` and runs its handler; nullopt if there is no such tool.
  /// The tools must outlive the task.
  Task<std::optional<mcp::CallToolResult>> dispatch(std::string_view name, Json arguments);

  // The handlers, by the file that holds them; its header has their argument records.

  // episodes.cc
  Task<ToolOutcome> add_episode(struct AddEpisodeArgs args);
  Task<ToolOutcome> add_document(struct AddDocumentArgs args);

  // sessions.cc
  Task<ToolOutcome> session_create(struct SessionCreateArgs args);
  Task<ToolOutcome> session_close(struct SessionCloseArgs args);
  Task<ToolOutcome> session_buffer(struct SessionBufferArgs args);
  Task<ToolOutcome> where_left_off(struct WhereLeftOffArgs args);

  // context.cc
  Task<ToolOutcome> memory_context(struct MemoryContextArgs args);

  // search.cc
  Task<ToolOutcome> search(struct SearchArgs args);

  // cypher.cc
  Task<ToolOutcome> execute_cypher(struct ExecuteCypherArgs args);

  // generation.cc
  Task<ToolOutcome> generate(struct GenerateArgs args);

  // feedback.cc
  Task<ToolOutcome> feedback(struct FeedbackArgs args);
  Task<ToolOutcome> list_conflicts(struct ListConflictsArgs args);

  // goals.cc
  Task<ToolOutcome> goals_upsert(struct GoalsUpsertArgs args);
  Task<ToolOutcome> goals_update_status(struct GoalsUpdateStatusArgs args);
  Task<ToolOutcome> goals_list(struct GoalsListArgs args);

  // procedures.cc
  Task<ToolOutcome> procedures_find(struct ProceduresFindArgs args);
  Task<ToolOutcome> procedures_report_outcome(struct ProceduresReportOutcomeArgs args);

  // dreams.cc
  Task<ToolOutcome> trigger_dream(struct TriggerDreamArgs args);
  Task<ToolOutcome> dream_status(struct DreamStatusArgs args);

  // trees.cc
  Task<ToolOutcome> tree_get(struct TreeGetArgs args);
  Task<ToolOutcome> tree_upsert(struct TreeUpsertArgs args);
  Task<ToolOutcome> tree_add_child(struct TreeAddChildArgs args);

  // subscriptions.cc
  Task<ToolOutcome> subscribe(struct SubscribeArgs args);
  Task<ToolOutcome> poll_triggers(struct PollTriggersArgs args);
  Task<ToolOutcome> unsubscribe(struct UnsubscribeArgs args);

  // delegations.cc
  Task<ToolOutcome> prove_possession(struct ProvePossessionArgs args);
  Task<ToolOutcome> push_delegations(struct PushDelegationsArgs args);

  // admin.cc
  Task<ToolOutcome> group_stats(struct GroupStatsArgs args);
  Task<ToolOutcome> pipeline_status(struct PipelineStatusArgs args);
  Task<ToolOutcome> config_propagation(struct ConfigPropagationArgs args);

  // enrichment.cc
  Task<ToolOutcome> enrichment_checkpoints(struct EnrichmentCheckpointsArgs args);
  Task<ToolOutcome> replay_enrichment(struct ReplayEnrichmentArgs args);

  // packs/
  Task<ToolOutcome> pack_list(struct PackListArgs args);
  Task<ToolOutcome> pack_inspect(struct PackInspectArgs args);
  Task<ToolOutcome> pack_install(struct PackInstallArgs args);
  Task<ToolOutcome> pack_mount(struct PackMountArgs args);
  Task<ToolOutcome> pack_unmount(struct PackUnmountArgs args);
  Task<ToolOutcome> pack_update(struct PackUpdateArgs args);
  Task<ToolOutcome> pack_diff(struct PackDiffArgs args);
  Task<ToolOutcome> pack_fork(struct PackForkArgs args);

 private:
  /// A client that cites every stored delegation for `subject`, and warns of the broken ones.
  CorvennaClient client(const CorvennaDid& subject, std::string group_id);
  CorvennaClient group_client(const std::string& group_id);
  CorvennaClient content_client(std::uint64_t content_acl_id, std::string group_id);

  /// Opens a file beneath an allowed root.
  Task<ToolResult<FileDescriptor>> open_local_file(std::string path) const;

  /// The bytes that a tool is given either as base64 or as a local file.
  Task<ToolResult<Bytes>> resolve_bytes(std::optional<std::string> base64,
                                        std::optional<std::string> file_path) const;

  const Profile& profile_;
  const CorvennaDid& audience_did_;
  const AllowedRoots& allowed_roots_;
  Transport& transport_;
  SubscriptionMap& subscriptions_;
  const std::shared_ptr<ReplyGate::Output> replies_;
};

}  // namespace corvenna
