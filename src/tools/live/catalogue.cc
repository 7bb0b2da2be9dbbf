/*
 * Keeps one compile-time table that ties each live tool's name and description to its schema
 * builder and to the LiveTools handler that runs it. Publishing walks the table once and caches
 * the list, while dispatch looks a call up by name in the same table, so what is listed and what
 * can be called do not drift apart. A call passes through two stages: its arguments are read into
 * the record that the handler takes, and only then is the handler's task created and awaited.
 */
#include "src/tools/live/catalogue.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "src/tools/live/admin.h"
#include "src/tools/live/context.h"
#include "src/tools/live/cypher.h"
#include "src/tools/live/delegations.h"
#include "src/tools/live/dreams.h"
#include "src/tools/live/enrichment.h"
#include "src/tools/live/episodes.h"
#include "src/tools/live/feedback.h"
#include "src/tools/live/generation.h"
#include "src/tools/live/goals.h"
#include "src/tools/live/live_tools.h"
#include "src/tools/live/packs/diff.h"
#include "src/tools/live/packs/fork.h"
#include "src/tools/live/packs/inspect.h"
#include "src/tools/live/packs/install.h"
#include "src/tools/live/packs/list.h"
#include "src/tools/live/packs/mount.h"
#include "src/tools/live/procedures.h"
#include "src/tools/live/search.h"
#include "src/tools/live/sessions.h"
#include "src/tools/live/subscriptions.h"
#include "src/tools/live/trees.h"
#include "src/tools/record/read.h"
#include "src/tools/record/schema.h"

namespace corvenna {
namespace {

// One row of the table. It holds just string views and plain function pointers, so the table can
// be constexpr and can mix handlers whose argument types differ.
struct Entry {
  std::string_view name;
  std::string_view description;
  // A function rather than a finished schema, because a Json value cannot sit in a constexpr
  // table; tools() calls it when it builds the published list.
  Json (*input_schema)();
  // Keeps two kinds of failure apart. A read error comes back in the ReadResult before any handler
  // task exists, while the handler's own failure arrives in the ToolOutcome once the task is
  // awaited.
  ReadResult<Task<ToolOutcome>> (*prepare)(LiveTools& tools, Json arguments);
};

// Has no body because it is named only inside decltype. Deduction matches a member pointer such as
// Task<ToolOutcome> (LiveTools::*)(MemoryContextArgs) and yields MemoryContextArgs; a handler with
// two parameters matches nothing and does not compile.
template <class Args>
Args args_of(Task<ToolOutcome> (LiveTools::*handler)(Args));

/// The handler's parameter says which record the tool reads and publishes.
template <auto Handler>
constexpr Entry tool(std::string_view name, std::string_view description) {
  using Args = decltype(args_of(Handler));
  // The lambda captures nothing, which is what lets it convert to the plain function pointer in
  // Entry. Handler reaches it as a template argument instead, so each row gets a function of its
  // own.
  return {name, description, record_schema<Args>,
          [](LiveTools& tools, Json arguments) -> ReadResult<Task<ToolOutcome>> {
            // Returns the read error from the lambda at once, so the handler is not called with a
            // partly read record.
            ASSIGN_OR_RETURN(auto args, read_record<Args>(std::move(arguments)));
            // The record is moved into the handler's by-value parameter and so into its coroutine
            // frame. That matters because this lambda returns, and its locals die, before the task
            // is awaited; a handler that took a reference to args would be left dangling.
            return (tools.*Handler)(std::move(args));
          }};
}

// Row order is the order in which tools are published, and the array's length is deduced, so
// adding a tool takes one more row. Names have to be unique: dispatch takes the first match, so a
// second row with the same name would be listed but not reached.
constexpr std::array CATALOGUE = {
    tool<&LiveTools::add_episode>("add_episode",
                                  "Ingest one conversational turn or event into memory."),
    tool<&LiveTools::add_document>(
        "add_document",
        "Ingest a shared, possession-gated document (base64 body or a local file path)."),
    tool<&LiveTools::prove_possession>(
        "prove_possession", "Prove possession of content bytes to obtain and store a read grant."),
    tool<&LiveTools::search>(
        "search",
        "Recipe-driven hybrid retrieval over a tenant group's memory. Optional traversal_profile "
        "(default/structural/factual/associative/causal) selects which edge types graph traversal "
        "follows; optional clues (bool) overrides the memory-conditioned clue expansion (server "
        "default: on for summarizing/creative intents). Results carry the resolved profile_used."),
    tool<&LiveTools::execute_cypher>("execute_cypher",
                                     "Run a read-only Cypher query against the memory graph."),
    tool<&LiveTools::generate>(
        "generate",
        "One-shot chat completion through the NODE's own configured LLM — no client API key "
        "needed. Spends the operator's inference budget, so it needs a delegated /memory/generate "
        "capability (the bare /memory does NOT grant it). FAILED_PRECONDITION when the node has no "
        "chat profile."),
    tool<&LiveTools::push_delegations>(
        "push_delegations", "Upload UCAN proof delegations the agent's invocations will cite."),
    tool<&LiveTools::feedback>("feedback",
                               "Report a retrieved result's usefulness to adapt future ranking."),
    tool<&LiveTools::where_left_off>(
        "where_left_off",
        "Recall the most-recently-accessed elements for a group (session resumption)."),
    tool<&LiveTools::memory_context>(
        "memory_context", "Assemble the working-memory context block plus manifest for a session."),
    tool<&LiveTools::session_buffer>(
        "session_buffer",
        "Read a session's verbatim working-memory turns above the attention cut."),
    tool<&LiveTools::tree_get>("tree_get",
                               "Read a full ordered tree memory, children in ordinal order."),
    tool<&LiveTools::tree_upsert>("tree_upsert",
                                  "Create or idempotently extend an ordered tree memory."),
    tool<&LiveTools::tree_add_child>("tree_add_child",
                                     "Append one child under an existing ordered-tree node."),
    tool<&LiveTools::subscribe>(
        "subscribe",
        "Open a semantic-trigger subscription over a group's memory; returns a sub_uuid to poll."),
    tool<&LiveTools::poll_triggers>(
        "poll_triggers",
        "Drain the buffered trigger notifications for a subscription (or all subscriptions)."),
    tool<&LiveTools::unsubscribe>(
        "unsubscribe", "Cancel a semantic-trigger subscription and stop buffering its pushes."),
    tool<&LiveTools::session_create>(
        "session_create",
        "Open a working-memory session, optionally announcing an enrichment freshness deadline "
        "(enrich_max_age_ms) for nodes running the deferred batch enrichment scheduler. Pair with "
        "session_close."),
    tool<&LiveTools::session_close>(
        "session_close",
        "Close a working-memory session. Under the deferred batch enrichment scheduler this is the "
        "end-of-session signal that flushes pending enrichment immediately — call it when a "
        "conversation ends."),
    tool<&LiveTools::pipeline_status>(
        "pipeline_status",
        "Is enrichment moving? Per-shard enrichment pipeline build gate on the contacted node — "
        "`gated` means the shard leases no episodes at all. Needs an /admin delegation."),
    tool<&LiveTools::enrichment_checkpoints>(
        "enrichment_checkpoints",
        "Which episodes are stuck, and at which stage. Pages one group's per-episode enrichment "
        "checkpoints on one owner shard, optionally filtered by state. Needs an /admin "
        "delegation."),
    tool<&LiveTools::config_propagation>(
        "config_propagation",
        "Did the newest LLM config reach each shard's live enrichment backend? A stalled pipeline "
        "is often a config change that never applied. Needs an /admin delegation."),
    tool<&LiveTools::group_stats>(
        "group_stats",
        "One group's element/edge counts, raft apply lag, and dream/outbox queue depths on the "
        "contacted node. Needs an /admin delegation."),
    tool<&LiveTools::replay_enrichment>(
        "replay_enrichment",
        "Recompute one episode's outdated enrichment stages — the remediation for an episode "
        "`enrichment_checkpoints` shows as stuck. Previews by default (dry_run defaults to TRUE); "
        "pass dry_run:false to actually rewind. Needs an /admin delegation."),
    tool<&LiveTools::goals_upsert>("goals_upsert",
                                   "Create or update a goal (idempotent by goal_id)."),
    tool<&LiveTools::goals_update_status>("goals_update_status", "Update a goal's status."),
    tool<&LiveTools::goals_list>("goals_list", "List a group's goals, optionally by status."),
    tool<&LiveTools::procedures_find>("procedures_find",
                                      "Find a group's reusable procedures matching a situation."),
    tool<&LiveTools::procedures_report_outcome>(
        "procedures_report_outcome", "Report the success or failure of applying a procedure."),
    tool<&LiveTools::trigger_dream>("trigger_dream",
                                    "Trigger a dream (offline consolidation) job over a group."),
    tool<&LiveTools::dream_status>("dream_status", "Query the lifecycle status of a dream job."),
    tool<&LiveTools::list_conflicts>(
        "list_conflicts", "List a group's unresolved memory conflicts (contradiction markers)."),
    tool<&LiveTools::pack_list>("pack_list", "List installed Vazudedidi visible to a workspace."),
    tool<&LiveTools::pack_inspect>(
        "pack_inspect", "Inspect and verify a local Videzizuv beneath a configured allowed root."),
    tool<&LiveTools::pack_install>("pack_install",
                                   "Install a Videzizuv from one allowed local file or HTTPS URL."),
    tool<&LiveTools::pack_mount>("pack_mount", "Mount an installed Videzizuv read-only."),
    tool<&LiveTools::pack_unmount>("pack_unmount", "Unmount a Videzizuv from a workspace."),
    tool<&LiveTools::pack_diff>("pack_diff", "Compare two installed Videzizuv identities."),
    tool<&LiveTools::pack_update>("pack_update",
                                  "Preview or explicitly confirm a mounted Videzizuv update."),
    tool<&LiveTools::pack_fork>(
        "pack_fork", "Fork all or selected Videzizuv records into workspace-owned memory."),
};

}  // namespace

// The span views a static vector that is filled on the first call and not changed afterwards, so
// it stays valid between calls. The language runs that initialization once even when several
// threads arrive together; the others wait for it to finish.
std::span<const mcp::Tool> live::tools() {
  static const auto published = [] {
    std::vector<mcp::Tool> list;
    list.reserve(CATALOGUE.size());
    for (const Entry& entry : CATALOGUE) {
      list.push_back(
          {std::string(entry.name), std::string(entry.description), entry.input_schema()});
    }
    return list;
  }();
  return published;
}

// Returns nullopt when no row has the name, which a caller can tell apart from a tool that failed,
// since failures come back as a CallToolResult. A `pack_list` call with unreadable arguments, for
// example, goes through find, prepare and invalid_args, and pack_list itself does not start. The
// name is a view that is read again after the lookup, so its characters have to stay alive while
// the task runs.
Task<std::optional<mcp::CallToolResult>> LiveTools::dispatch(std::string_view name,
                                                             Json arguments) {
  const auto* entry = std::ranges::find(CATALOGUE, name, &Entry::name);
  if (entry == CATALOGUE.end()) co_return std::nullopt;
  try {
    // Reading the arguments sits inside the try as well, so running out of memory there is
    // reported in the same way as running out inside the handler.
    auto handler = entry->prepare(*this, std::move(arguments));
    if (!handler) co_return to_call_result(invalid_args(name, handler.error()));
    co_return to_call_result(co_await *std::move(handler));
  } catch (const std::bad_alloc&) {
    // Only a failed allocation becomes a tool result here; other exceptions are not caught by this
    // function.
    co_return to_call_result(std::unexpected(SdkError::local("out of memory")));
  }
}

}  // namespace corvenna
