// A day in an agent's life that takes it through every tool.

import assert from "node:assert/strict";

import { provesPossession } from "./documents.js";
import { holdsAConversation, waitsForNews } from "./episodes.js";
import { meetsTheLimits } from "./limits.js";
import { usesPacks } from "./packs.js";
import { dreams, growsAPlan, keepsGoals } from "./plans.js";

/** Each chapter is a subtest of `test`. `home` is the directory that the server was given. */
export async function liveTheStory(test, agent, home) {
  await test.test("holds a conversation", () => holdsAConversation(agent));
  await test.test("waits for news", () => waitsForNews(agent));
  await test.test("proves possession of a document", () => provesPossession(agent, home));
  await test.test("keeps goals", () => keepsGoals(agent));
  await test.test("grows a plan", () => growsAPlan(agent));
  await test.test("dreams", () => dreams(agent));
  await test.test("uses packs", () => usesPacks(agent, home));
  await test.test("meets the stand-in's limits", () => meetsTheLimits(agent));
  await test.test("takes stock", async () => {
    const kept = { episodes: 5, sessions: 2, documents: 1, goals: 2, treeNodes: 4 };
    const stats = {
      group_id: agent.group,
      element_count: Object.values(kept).reduce((sum, count) => sum + count),
      enrich_queue_depth: kept.episodes,
      dream_queue_depth: 1,
      subscription_count: 0,
    };
    await agent.call("group_stats", {}, stats);
  });
  await test.test("has called every tool", () => assert.deepEqual(agent.uncalledTools, []));
}
