import assert from "node:assert/strict";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import Ajv2020 from "ajv/dist/2020.js";

/** What is left of `actual` when its objects keep only the members that `expected` names. */
function narrowed(actual, expected) {
  if (Array.isArray(actual) && Array.isArray(expected)) {
    return actual.map((item, index) => narrowed(item, expected[index]));
  }
  if (actual?.constructor !== Object || expected?.constructor !== Object) return actual;
  return Object.fromEntries(
    Object.keys(expected).map((key) => [key, narrowed(actual[key], expected[key])]),
  );
}

/** Compiles each tool's input schema, strictly: an unknown keyword or format is an error. */
function compileSchemas(tools) {
  const formats = { float: true, int32: true, int64: true, uint32: true };
  const ajv = new Ajv2020({ strict: true, allowUnionTypes: true, formats });
  return new Map(tools.map((tool) => [tool.name, ajv.compile(tool.inputSchema)]));
}

/** The official client, working in one group and holding its calls to the published schemas. */
export class Agent {
  group = "harbour";

  #client = new Client({ name: "corvenna-tests", version: "1" });
  #validators;
  #called = new Set();
  #faults = [];

  async connect(transport) {
    this.#client.onerror = (error) => this.#faults.push(error);
    await this.#client.connect(transport);
    assert.equal(this.#client.getServerVersion().name, "corvenna-mcp");
    this.#validators = compileSchemas((await this.#client.listTools()).tools);
  }

  close() {
    return this.#client.close();
  }

  get uncalledTools() {
    return [...this.#validators.keys()].filter((name) => !this.#called.has(name));
  }

  /** Returns the answer of a call that must succeed and have the members of `expected`. */
  async call(name, args = {}, expected = {}) {
    const { isError, answer } = await this.#send(name, args);
    assert.ok(!isError, `${name} failed: ${JSON.stringify(answer)}`);
    assert.deepEqual({ [name]: narrowed(answer, expected) }, { [name]: expected });
    return answer;
  }

  /** Makes a call that must fail with exactly `error`: a code and a message. */
  async refused(name, args, error) {
    assert.deepEqual(await this.#send(name, args), { isError: true, answer: error });
  }

  async #send(name, given) {
    const validate = this.#validators.get(name);
    const args = validate.schema.properties.group_id ? { group_id: this.group, ...given } : given;
    assert.ok(validate(args), `${name} breaks its schema: ${JSON.stringify(validate.errors)}`);
    this.#called.add(name);

    const result = await this.#client.callTool({ name, arguments: args });
    assert.deepEqual(this.#faults, [], "the client could not make sense of the server");

    // Hosts show a model either the structured answer or the text, so both must say the same.
    const { isError, structuredContent: answer } = result;
    const [{ text }] = result.content;
    assert.deepEqual(JSON.parse(isError ? text.slice(answer.message.length) : text), answer);
    return { isError, answer };
  }
}
