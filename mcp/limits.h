#pragma once

#include <cstddef>

namespace corvenna::mcp {

/// The most bytes in one line of input or one request body.
inline constexpr std::size_t MAX_MESSAGE_SIZE = 256 << 20;

/// A batch's answers are held until the last is there, and may be far larger than its requests.
inline constexpr std::size_t MAX_BATCH_LENGTH = 4096;

/// No request of a client is taken up while this many bytes wait for it to read them, and no reply
/// of its remote calls is let in: over stdio from this many on, over HTTP from half as many. There
/// is room for a simple client that writes thousands of requests before it reads the first answer.
inline constexpr std::size_t MAX_UNSENT_BYTES = 16 << 20;

/// No request of a stdio client is taken up while this many of its tool calls run, and no tool call
/// of an HTTP/2 connection while this many of the connection's run. Each holds a little memory, and
/// a reply waiting at the node some more: this bounds them all, while leaving room beside two
/// thousand calls that a node has stalled.
inline constexpr std::size_t MAX_RUNNING_CALLS = 2048;

}  // namespace corvenna::mcp
