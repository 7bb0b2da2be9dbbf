import { failed, invalid, needsCluster, NO_CYPHER } from "./refusals.js";

export async function meetsTheLimits(agent) {
  const cypher = { query: "MATCH (n {name: $name}) RETURN n", params: { name: "ferry" } };
  await agent.refused("execute_cypher", cypher, NO_CYPHER);

  const noModel = invalid("FailedPrecondition", needsCluster("has no language model"));
  await agent.refused("generate", { user: "Write a shanty" }, noModel);
  await agent.refused("memory_context", { session_id: "monday", brief_mode: "llm" }, noModel);

  await agent.call("list_conflicts", {}, { conflicts: [] });
  await agent.call("procedures_find", { query: "mooring" }, { procedures: [] });
  await agent.refused(
    "procedures_report_outcome",
    { procedure_uuid: "ab".repeat(16), success: true },
    failed("NotFound", needsCluster("learns no procedures")),
  );

  await agent.call("pipeline_status", {}, { any_gated: true, gated_shard_ids: [0] });
  await agent.call("config_propagation", {}, { any_stale: false, shards: [{ shard_id: 0 }] });
}
