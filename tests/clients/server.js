// The real server in front of the stand-in node, started through scripts/run as a host would.
// CORVENNA_BUILD_DIR names the directory that holds both programs.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { text } from "node:stream/consumers";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";

export const TIME_OUT_MS = 60_000;

const RUN = fileURLToPath(new URL("../../scripts/run", import.meta.url));

/** Asks until `probe` gives something, and returns that. */
export async function eventually(what, probe) {
  for (const deadline = Date.now() + TIME_OUT_MS; Date.now() < deadline; await sleep(10)) {
    const found = await probe();
    if (found) return found;
  }
  assert.fail(`timed out waiting for ${what}`);
}

/** Runs `body` with a throwaway directory for a server's profile and the files it may read. */
export async function withHome(body) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "corvenna-clients-"));
  try {
    await body(home);
  } finally {
    fs.rmSync(home, { recursive: true });
  }
}

/** The server dies with this process, however that ends, and the stand-in with the server. */
export function serverCommand(home, ...options) {
  assert.ok(process.env.CORVENNA_BUILD_DIR, "CORVENNA_BUILD_DIR must name a build directory");
  const directories = ["--config-dir", path.join(home, "config"), "--allow-root", home];
  return { command: "setpriv", args: ["--pdeathsig", "KILL", RUN, ...directories, ...options] };
}

/** Runs `body`, then `stop`, and waits until both programs have let go of their `stderr`. */
export async function supervise({ stderr, stop }, body) {
  const diagnostics = text(stderr);
  try {
    await body();
  } finally {
    await stop();
    process.stderr.write(await diagnostics);
    assert.doesNotMatch(await diagnostics, /Sanitizer|runtime error:/);
  }
}

function openFiles(pid) {
  return fs.readdirSync(`/proc/${pid}/fd`).flatMap((descriptor) => {
    try {
      return fs.readlinkSync(`/proc/${pid}/fd/${descriptor}`);
    } catch {
      return []; // Closed since it was listed.
    }
  });
}

/** The server announces the address that it was given, so only the kernel can tell the port. */
function listeningPort(pid) {
  const LISTENING = "0A";
  const files = openFiles(pid);
  for (const line of fs.readFileSync("/proc/net/tcp", "utf8").split("\n")) {
    const [, address, , state, , , , , , inode] = line.trim().split(/\s+/);
    if (state === LISTENING && files.includes(`socket:[${inode}]`)) {
      return parseInt(address.split(":")[1], 16);
    }
  }
}

/** Runs `body` with the `url` and the `home` of a server that speaks HTTP. */
export function withHttpServer(body) {
  return withHome((home) => {
    const { command, args } = serverCommand(home, "--http", "127.0.0.1:0");
    const server = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"] });
    const assertRunning = () =>
      assert.equal(server.exitCode ?? server.signalCode, null, "the server has ended");

    return supervise({ stderr: server.stderr, stop: () => server.kill() }, async () => {
      const port = await eventually("the server to listen", () => {
        assertRunning();
        return listeningPort(server.pid);
      });
      await body({ url: new URL(`http://127.0.0.1:${port}/mcp`), home });
      assertRunning();
    });
  });
}
