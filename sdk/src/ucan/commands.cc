/*
 * Finds the command for an RPC method by a linear search through a fixed table. The command it
 * returns is a view of a string literal, so it stays valid for the whole run of the program.
 */
#include "sdk/src/ucan/commands.h"

#include <algorithm>
#include <array>

namespace corvenna::ucan {
namespace {

struct Row {
  std::string_view method;
  std::string_view command;
};

// Each method has one row; a second row for it would never be reached, as the search stops at the
// first. The rows are sorted by command, not by method, so a binary search for a method would
// fail. Commands don't follow from the method names: UnmountPack shares "/memory/pack/mount" with
// MountPack, and Feedback shares "/memory/search" with Search. A new method therefore needs its
// own row.
constexpr auto COMMANDS = std::to_array<Row>({
    {"GetGroupStats", "/admin"},
    {"ReplayEnrichment", "/admin"},
    {"GetPipelineStatus", "/admin"},
    {"GetConfigPropagation", "/admin"},
    {"ListEnrichmentCheckpoints", "/admin"},
    {"RotateNodeKey", "/admin/keys"},
    {"Generate", "/inference/generate"},
    {"ExecuteCypher", "/memory"},
    {"GetDreamStatus", "/memory/dream/status"},
    {"TriggerDream", "/memory/dream/trigger"},
    {"GetTree", "/memory/goal"},
    {"ListGoals", "/memory/goal"},
    {"AddChild", "/memory/goal/write"},
    {"UpsertTree", "/memory/goal/write"},
    {"UpsertGoal", "/memory/goal/write"},
    {"UpdateGoalStatus", "/memory/goal/write"},
    {"RemovePack", "/memory/pack/delete"},
    {"ExportPack", "/memory/pack/export"},
    {"ForkPack", "/memory/pack/fork"},
    {"InstallPack", "/memory/pack/install"},
    {"InstallPackFromUrl", "/memory/pack/install"},
    {"MountPack", "/memory/pack/mount"},
    {"UnmountPack", "/memory/pack/mount"},
    {"PrepareMountUpdate", "/memory/pack/mount"},
    {"ConfirmMountUpdate", "/memory/pack/mount"},
    {"GetPack", "/memory/pack/read"},
    {"ListPacks", "/memory/pack/read"},
    {"DiffPacks", "/memory/pack/read"},
    {"ListMounts", "/memory/pack/read"},
    {"InspectPack", "/memory/pack/read"},
    {"BeginPossessionProof", "/memory/possess"},
    {"CompletePossessionProof", "/memory/possess"},
    {"FindProcedures", "/memory/procedure"},
    {"ReportProcedureOutcome", "/memory/procedure/report"},
    {"GetMemoryContext", "/memory/read/context"},
    {"GetSessionBuffer", "/memory/read/context"},
    {"Search", "/memory/search"},
    {"Feedback", "/memory/search"},
    {"Subscribe", "/memory/search"},
    {"Unsubscribe", "/memory/search"},
    {"WhereLeftOff", "/memory/search"},
    {"ListConflicts", "/memory/search"},
    {"CreateSession", "/memory/write"},
    {"CloseSession", "/memory/write"},
    {"AddDocument", "/memory/write/document"},
    {"AddEpisode", "/memory/write/episode"},
});

}  // namespace

// Names are compared exactly, including case: "AddEpisode" gives "/memory/write/episode", but
// "addEpisode" gives nothing, as does a name with its service in front.
std::optional<std::string_view> command_for_rpc(std::string_view method) {
  const auto* row = std::ranges::find(COMMANDS, method, &Row::method);
  if (row == COMMANDS.end()) return std::nullopt;
  return row->command;
}

}  // namespace corvenna::ucan
