#pragma once

#include <chrono>
#include <cstddef>

namespace corvenna::mcp {

/// The most bytes in one line of input or one request body.
inline constexpr std::size_t MAX_MESSAGE_SIZE = 256 << 20;

/// A batch's answers are held until the last is there, and may be far larger than its requests.
inline constexpr std::size_t MAX_BATCH_LENGTH = 4096;

/// No request of a client is taken up while this many bytes wait for it to read them. There is room
/// for a simple client that writes a few thousand requests before it reads the first answer.
inline constexpr std::size_t MAX_UNSENT_BYTES = 16 << 20;

/// No request of a stdio client is taken up while this many of its tool calls run. Each holds a
/// little memory, and a reply waiting at the node some more: this bounds them all, while leaving
/// room beside two thousand calls that a node has stalled.
inline constexpr std::size_t MAX_RUNNING_CALLS = 2048;

/// What an HTTP/2 connection counts for each of its tool calls, beside its unsent bytes, until the
/// answer has come. So a client that reads nothing has only a few calls under way on a connection;
/// its other calls wait, and requests that call no tool pass them.
inline constexpr std::size_t ANSWER_ALLOWANCE = 1 << 20;

/// Once no answer has come for this long while calls wait for room, the calls of the connection
/// that are under way count SLOW_ANSWER_ALLOWANCE, and so do those that start before an answer
/// comes. So the calls that a node is slow to answer hold back no other call of their connection,
/// and a connection still has at most 256 of them under way.
inline constexpr std::chrono::milliseconds ANSWER_TURN{1000};
inline constexpr std::size_t SLOW_ANSWER_ALLOWANCE = 64 << 10;

}  // namespace corvenna::mcp
