import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { TIME_OUT_MS, withHttpServer } from "./server.js";

const CONFORMANCE = fileURLToPath(new URL("node_modules/.bin/conformance", import.meta.url));

// The others need resources, prompts, logging or the suite's own sample tools.
const SCENARIOS = [
  "server-initialize",
  "ping",
  "tools-list",
  "server-sse-multiple-streams",
  "dns-rebinding-protection",
];

for (const scenario of SCENARIOS) {
  test(scenario, () =>
    withHttpServer(({ url, home }) => {
      const { status, stdout, stderr } = spawnSync(
        process.execPath,
        [CONFORMANCE, "server", "--url", url.href, "--scenario", scenario],
        { cwd: home, encoding: "utf8", timeout: TIME_OUT_MS },
      );
      assert.equal(status, 0, stdout + stderr);
      // The status is also 0 when a scenario only warns, or finds nothing to check.
      assert.match(stdout, /Passed: ([1-9]\d*)\/\1, 0 failed, 0 warnings/);
    }),
  );
}
