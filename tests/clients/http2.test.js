import assert from "node:assert/strict";
import { once } from "node:events";
import http2 from "node:http2";
import { text } from "node:stream/consumers";
import { test } from "node:test";

import { TIME_OUT_MS, withHttpServer } from "./server.js";

/** One MCP session on one HTTP/2 connection, made with prior knowledge. */
class Session {
  #connection;
  #headers;
  #lastId = 0;

  constructor(url) {
    this.#connection = http2.connect(url);
    this.#headers = {
      ":path": url.pathname,
      accept: "application/json, text/event-stream",
      "content-type": "application/json",
    };
  }

  close() {
    this.#connection.destroy();
  }

  /** Returns once the answer's head has come, with the promise of its body. */
  async send(method, message) {
    const stream = this.#connection.request(
      { ...this.#headers, ":method": method },
      { signal: AbortSignal.timeout(TIME_OUT_MS) },
    );
    if (message) stream.end(JSON.stringify({ jsonrpc: "2.0", ...message }));
    const [head] = await once(stream, "response");
    this.#headers["mcp-session-id"] ??= head["mcp-session-id"];
    return { status: head[":status"], body: text(stream) };
  }

  async request(method, params) {
    const id = ++this.#lastId;
    const { status, body } = await this.send("POST", { id, method, params });
    assert.equal(status, 200);
    const answer = JSON.parse((await body).match(/^data: ?(.*)$/m)[1]);
    assert.equal(answer.id, id);
    return answer.result;
  }

  async call(name, args) {
    const result = await this.request("tools/call", { name, arguments: args });
    assert.ok(!result.isError, result.content[0].text);
    return JSON.parse(result.content[0].text);
  }
}

async function converse(session) {
  const { serverInfo } = await session.request("initialize", {
    protocolVersion: "2025-11-25",
    capabilities: {},
    clientInfo: { name: "corvenna-tests", version: "1" },
  });
  assert.equal(serverInfo.name, "corvenna-mcp");
  assert.equal((await session.send("POST", { method: "notifications/initialized" })).status, 202);

  // This stream stays open beside all the others, until the session ends.
  const events = await session.send("GET");
  assert.equal(events.status, 200);

  // Each turn outgrows the first flow-control window, on its way in and on its way out.
  const turns = Array.from({ length: 20 }, (_, index) => `turn ${index} `.repeat(12_000));
  await Promise.all(
    turns.map(async (content, index) => {
      const where = { group_id: "harbour", session_id: `stream ${index}` };
      await session.call("add_episode", { ...where, content });
      const { items } = await session.call("session_buffer", where);
      assert.ok(items.length === 1 && items[0].message.content === content, `turn ${index}`);
    }),
  );

  assert.equal((await session.send("DELETE")).status, 200);
  assert.match(await events.body, /^retry:/);
  assert.equal((await session.send("POST", { id: 0, method: "ping" })).status, 404);
}

test("a session's calls share one HTTP/2 connection", () =>
  withHttpServer(({ url }) => {
    const session = new Session(url);
    return converse(session).finally(() => session.close());
  }));
