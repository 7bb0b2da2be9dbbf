import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { denied, failed, NO_CYPHER } from "./refusals.js";

export async function provesPossession(agent, home) {
  // Long enough to take several chunks on its way to the node.
  const chart = Buffer.from("Keep the red buoys to port.\n".repeat(100_000));
  const file_path = path.join(home, "chart.txt");
  fs.writeFileSync(file_path, chart);

  const media_class = "text";
  const document = await agent.call("add_document", {
    media_class,
    body_base64: chart.toString("base64"),
  });
  const read = { query: "MATCH (n) RETURN n", content_id_hex: document.content_id };
  await agent.refused(
    "execute_cypher",
    read,
    denied(
      "PermissionDenied",
      "the invocation cites no grant of this node on the content: prove possession",
    ),
  );

  await agent.refused(
    "prove_possession",
    { media_class, source_base64: btoa("a guess") },
    failed("NotFound", "the group has no document with this content"),
  );
  await agent.call(
    "prove_possession",
    { media_class, file_path },
    { content_id: document.content_id, content_did: document.content_did, grants_stored: 1 },
  );

  // The node has not seen the grant yet. To be told that it runs no Cypher, the server must have
  // cited the grant, been asked for it, uploaded it and tried again.
  await agent.refused("execute_cypher", read, NO_CYPHER);

  const store = path.join(home, "config/profiles/default/delegations");
  const [cid_hex, ...others] = fs.readdirSync(store);
  assert.deepEqual(others, []);
  const envelope_base64 = fs.readFileSync(path.join(store, cid_hex), "base64");
  for (const args of [{}, { delegations: [{ cid_hex, envelope_base64 }] }]) {
    await agent.call("push_delegations", args, { pushed: 1, stored_cids: [cid_hex] });
  }
}
