// The errors that an agent gets when the node refuses a call.

const refusal = (code, heading) => (status, reason) => ({
  code,
  message: `${heading}: status: ${status}, message: "${reason}", details: b"", metadata: {}`,
});

export const denied = refusal("denied", "denied");
export const invalid = refusal("invalid", "invalid request");
export const failed = refusal("server", "server error");

export const needsCluster = (lack) => `the stand-in ${lack}; that needs a real cluster`;

export const NO_CYPHER = failed("Unimplemented", needsCluster("runs no Cypher"));
