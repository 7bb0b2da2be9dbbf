#include "mcp/reply.h"

#include <new>
#include <utility>

namespace corvenna::mcp {

Reply::~Reply() {
  try {
    deliver_(std::move(text_));
  } catch (const std::bad_alloc&) {
    return;  // Losing one answer is better than losing the process.
  }
}

void Reply::add(std::string answer) {
  const std::scoped_lock lock(mutex_);
  if (!is_batch_) {
    text_ = std::move(answer);
    return;
  }
  // Reserving first keeps the array whole if memory runs out.
  text_.reserve(text_.size() + answer.size() + 2);
  if (text_.empty()) {
    text_ += '[';
  } else {
    text_.back() = ',';
  }
  text_ += answer;
  text_ += ']';
}

}  // namespace corvenna::mcp
