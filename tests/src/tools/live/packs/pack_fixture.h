#pragma once

#include <string>

#include <fmt/format.h>

#include "corvenna/v1/pack.pb.h"
#include "tests/support/tool_fixture.h"

namespace corvenna {

class PackFixture : public ToolFixture {
 protected:
  // Two short CIDs: version 1, raw bytes, the identity hash.
  const Bytes old_cid{"\1\x55\0\3old", 7};  ///< bafkqaa3pnrsa
  const Bytes new_cid{"\1\x55\0\3new", 7};  ///< bafkqaa3omv3q

  /// The server's next operation id, as a field in protobuf text.
  std::string next_operation(std::string_view prefix) {
    return fmt::format(R"( operation_id: "{}-{}-{}" )", prefix, server->pid(), operations_++);
  }

  /// The code of a tool's error result.
  static std::string error_code(const Json& result) {
    return result.at("structuredContent").value("code", "");
  }

 private:
  int operations_ = 0;
};

}  // namespace corvenna
