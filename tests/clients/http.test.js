import { test } from "node:test";

import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

import { Agent } from "./agent.js";
import { withHttpServer } from "./server.js";
import { waitsForNews } from "./story/episodes.js";
import { liveTheStory } from "./story/story.js";

/** Runs `body` with an agent in a session of its own. */
async function withSession(url, body) {
  const transport = new StreamableHTTPClientTransport(url);
  const agent = new Agent();
  try {
    await agent.connect(transport);
    await body(agent);
    await transport.terminateSession();
  } finally {
    await agent.close();
  }
}

test("an agent over HTTP", (t) =>
  withHttpServer(({ url, home }) => withSession(url, (agent) => liveTheStory(t, agent, home))));

test("a subscription opened in one session is polled from another", () =>
  withHttpServer(({ url }) =>
    withSession(url, (agent) => withSession(url, (poller) => waitsForNews(agent, poller))),
  ));
