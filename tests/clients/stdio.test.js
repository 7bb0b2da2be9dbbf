import { test } from "node:test";

import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

import { Agent } from "./agent.js";
import { serverCommand, supervise, withHome } from "./server.js";
import { liveTheStory } from "./story/story.js";

test("an agent over stdio", (t) =>
  withHome((home) => {
    const options = { ...serverCommand(home), env: process.env, stderr: "pipe" };
    const transport = new StdioClientTransport(options);
    const agent = new Agent();
    return supervise({ stderr: transport.stderr, stop: () => agent.close() }, async () => {
      await agent.connect(transport);
      await liveTheStory(t, agent, home);
    });
  }));
