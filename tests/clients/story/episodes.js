import assert from "node:assert/strict";

import { eventually } from "../server.js";

const TURNS = [
  "The ferry to Åland leaves at dawn ⛴",
  'The skipper said:\n"bring the tide tables"',
  "Lunch is in the lighthouse",
];

/** Some tools give a uuid with its hyphens, and others without. */
const hex = (uuid) => uuid.replaceAll("-", "");

export async function holdsAConversation(agent) {
  const session = { session_id: "monday" };
  const { session_uuid } = await agent.call(
    "session_create",
    { ...session, enrich_max_age_ms: 5000 },
    { ...session, state: "open", enrich_max_age_ms: 5000 },
  );
  const uuids = [];
  for (const [t_ref_us, content] of TURNS.entries()) {
    uuids.push((await agent.call("add_episode", { ...session, content, t_ref_us })).episode_uuid);
  }

  const items = TURNS.map((content, t_ref_us) => ({ message: { content, t_ref_us } }));
  await agent.call("session_buffer", session, { items });
  await agent.call(
    "memory_context",
    { ...session, brief_mode: "extractive", focus_query: "tide" },
    { items, brief: TURNS[1], manifest: { entries: uuids.map((uuid) => ({ uuid: hex(uuid) })) } },
  );
  await agent.call("search", { query: "ferry" }, { results: [{ uuid: uuids[0] }] });
  await agent.call("search", { query: "ferry", group_id: "inland" }, { results: [] });
  await agent.call("feedback", { result_uuid: uuids[0], useful: true }, { applied: false });
  await agent.call("where_left_off", { limit: 1 }, { elements: [{ uuid: hex(uuids[2]) }] });

  const pending = uuids.map((uuid) => ({ episode_uuid: hex(uuid), state: "PENDING" }));
  const { next_page_token } = await agent.call(
    "enrichment_checkpoints",
    { shard_id: 0, page_size: 2 },
    { checkpoints: pending.slice(0, 2) },
  );
  await agent.call(
    "enrichment_checkpoints",
    { shard_id: 0, page_token: next_page_token },
    { checkpoints: pending.slice(2), next_page_token: "" },
  );
  await agent.call(
    "replay_enrichment",
    { episode_uuid: uuids[0] },
    { dry_run: true, outdated_stages: [], rewound_to: "PENDING" },
  );
  await agent.call("session_close", session, { session_uuid, state: "closed" });
}

/** `poller` may be another session of the same server. */
export async function waitsForNews(agent, poller = agent) {
  const { sub_uuid } = await agent.call("subscribe", { context_text: "storm" });
  await poller.call("poll_triggers", { sub_uuid }, { notifications: [] });

  const note = (content) => agent.call("add_episode", { session_id: "watch", content });
  await note("A calm morning");
  const { episode_uuid } = await note("A storm is coming");
  const fired = await eventually("the trigger", async () => {
    const { notifications } = await poller.call("poll_triggers", { sub_uuid }, { dropped: 0 });
    return notifications.length > 0 && notifications;
  });
  assert.deepEqual(fired, [{ sub_uuid, element_uuid: hex(episode_uuid), score: 1 }]);
  await agent.call("poll_triggers", {}, { notifications: [] });

  await agent.call("unsubscribe", { sub_uuid }, { removed: true, buffered_dropped: 0 });
  await poller.refused(
    "poll_triggers",
    { sub_uuid },
    { code: "invalid_args", message: `unknown sub_uuid ${sub_uuid}` },
  );
}
