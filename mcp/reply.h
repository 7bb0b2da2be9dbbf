#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace corvenna::mcp {

/// Takes the answer to one payload, on any thread. The text is empty if there is no answer.
using Deliver = std::move_only_function<void(std::string)>;

/// Gathers the answers to one payload and delivers them when it goes away. Everything that may
/// still answer shares it, so delivery happens exactly once, however the calls end.
class Reply {
 public:
  Reply(bool is_batch, Deliver deliver) : is_batch_(is_batch), deliver_(std::move(deliver)) {}
  ~Reply();

  /// Any thread may call it.
  void add(std::string answer);

 private:
  bool is_batch_;
  Deliver deliver_;
  std::mutex mutex_;
  std::string text_;
};

}  // namespace corvenna::mcp
