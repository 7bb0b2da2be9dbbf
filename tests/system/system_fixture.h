#pragma once

#include <string>

#include "tests/support/tool_fixture.h"
#include "tests/system/process_usage.h"

namespace corvenna {

/// The arguments of goals_upsert, the remote call that these tests make.
Json goal_titled(std::string title);

/// The node's answer to goals_upsert: the goal as it was sent, so that each call has its own.
void echo_goal(const NodeCall& call);

/// The title in a result of goals_upsert; "error" if the call failed.
std::string title_in(const Json& result);

/// The arguments of push_delegations for one delegation.
Json pushing(const v1::DelegationEnvelope& delegation);

/// The uuid of subscription number `serial`.
Bytes sub_uuid(int serial);

/// The arguments of subscribe, and those with which poll_triggers and unsubscribe name one.
Json watching();
Json naming_subscription(int serial);

/// Sends a notification on the stream of subscription `serial`. The first is the acknowledgement.
void notify(const NodeCall& stream, int serial, Bytes element = {});

/// The real server over stdio, in front of a node that echoes goals.
class SystemFixture : public ToolFixture {
 protected:
  SystemFixture() { node.always(echo_goal); }

  int start_upsert(std::string title);

  /// Starts pack_inspect on a file of `size` zeros.
  int start_upload(std::size_t size);

  /// Opens subscription number `serial`, and returns the node's end of it.
  NodeCall subscribe(int serial);

  /// Calls a tool and returns its result.
  Json call(std::string_view tool, const Json& arguments);

  void expect_pong();

  /// Ends the input. The server must exit with status 0 and have nothing more to say.
  void expect_silent_exit();
};

}  // namespace corvenna
