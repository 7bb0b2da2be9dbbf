export async function keepsGoals(agent) {
  const sail = { goal_id: "sail", title: "Sail north", status: "open", attributes: { by: "May" } };
  const paint = { goal_id: "paint", title: "Paint the hull", status: "open" };
  await agent.call("goals_upsert", sail, sail);
  const { goal_uuid } = await agent.call("goals_upsert", paint, paint);

  const painted = { ...paint, status: "done" };
  await agent.call("goals_update_status", { goal_uuid, status: "done" }, painted);
  await agent.call("goals_list", {}, { goals: [sail, painted] });
  await agent.call("goals_list", { status_filter: "open" }, { goals: [sail] });
}

export async function growsAPlan(agent) {
  const stock = { name: "Stock up", children: [{ name: "Water" }] };
  const root = await agent.call(
    "tree_upsert",
    { root_name: "Voyage", children: [stock] },
    { name: "Voyage", label: "Plan", children: [stock] },
  );
  const castOff = await agent.call(
    "tree_add_child",
    { parent_uuid_hex: root.uuid, name: "Cast off", label: "Step" },
    { name: "Cast off", label: "Step", ordinal: 1 },
  );
  await agent.call("tree_get", { root_uuid_hex: root.uuid }, { children: [stock, castOff] });
}

export async function dreams(agent) {
  const state = "DREAM_STATE_PENDING";
  const { job_uuid } = await agent.call("trigger_dream", {}, { state });
  await agent.call("dream_status", { job_uuid }, { found: true, state });
  await agent.call("dream_status", { job_uuid: "ee".repeat(16) }, { found: false });
}
