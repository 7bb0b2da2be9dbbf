/*
 * Declares the arguments of a single completion, which keeps no conversation: whatever the model
 * should know has to be in these two prompts.
 */
#pragma once

#include "src/tools/record/record.h"

namespace corvenna {

struct GenerateArgs {
  std::string group_id;
  // Must hold more than whitespace, or the handler returns an argument error before it makes a
  // client.
  std::string user;
  std::optional<std::string> system;

  static constexpr auto record() {
    using Self = GenerateArgs;
    return Record("GenerateArgs",
                  "Arguments for `generate` — a one-shot chat completion through the node's own\n"
                  "configured LLM (`QueryService.Generate`).",
                  field("group_id", &Self::group_id,
                        "The tenant group whose `/memory/generate` authority the call is made\n"
                        "under. The completion itself reads no group memory."),
                  field("user", &Self::user, "The user prompt."),
                  field("system", &Self::system,
                        "The system prompt. Optional — omitted sends an empty system message."));
  }
};

}  // namespace corvenna
