#pragma once

#include <cstddef>

namespace corvenna::mcp {

/// The most bytes in one line of input or one request body.
inline constexpr std::size_t MAX_MESSAGE_SIZE = 256 << 20;

/// A batch's answers are held until the last is there, and may be far larger than its requests.
inline constexpr std::size_t MAX_BATCH_LENGTH = 4096;

/// No request of a client is taken up while this many bytes wait for it to read them. There is room
/// for a simple client that writes a few thousand requests before it reads the first answer.
inline constexpr std::size_t MAX_UNSENT_BYTES = 16 << 20;

}  // namespace corvenna::mcp
