/*
 * Checks that command_for_rpc() maps exact RPC names to command paths and gives nullopt for a mere
 * prefix such as "Add" or for "GetRouting".
 */
#include "sdk/src/ucan/commands.h"

#include <gmock/gmock.h>

namespace corvenna::ucan {
namespace {

TEST(CommandsTest, MatchesWholeNamesExactly) {
  EXPECT_EQ(command_for_rpc("Generate"), "/inference/generate");
  EXPECT_EQ(command_for_rpc("AddEpisode"), "/memory/write/episode");
  for (const char* method : {"", "search", "Add", "GetRouting", "Put"}) {
    EXPECT_EQ(command_for_rpc(method), std::nullopt) << method;
  }
}

}  // namespace
}  // namespace corvenna::ucan
