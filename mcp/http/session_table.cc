/*
 * Keeps sessions under random ids of 16 bytes, written as hex, and gives each a task that closes
 * it when idle. That task and an outside caller end a session through the same close().
 */
#include "mcp/http/session_table.h"

#include <utility>

#include "base/hex.h"
#include "base/random.h"
#include "base/result.h"

namespace corvenna::mcp {

IoResult<std::string> SessionTable::add(std::shared_ptr<HttpSession> session) {
  ASSIGN_OR_RETURN(const auto random, random_bytes<16>());
  std::string id = hex_encode(as_bytes(random));

  const std::scoped_lock lock(mutex_);
  // The lock is held from before the spawn until the entry is in. The new task may run at once on
  // another thread, and would end for good if its find() came too early.
  const TaskHandle expiry = spawn(neighbour_, close_when_idle(shared_from_this(), id));
  entries_.emplace(id, Entry{std::move(session), expiry});
  return id;
}

std::shared_ptr<HttpSession> SessionTable::find(const std::string& id) {
  const std::scoped_lock lock(mutex_);
  const auto entry = entries_.find(id);
  return entry == entries_.end() ? nullptr : entry->second.session;
}

void SessionTable::close(const std::string& id) {
  std::unique_lock lock(mutex_);
  // Taking the entry out under the lock lets just one of several callers close the session, and
  // that happens after the lock is released.
  const auto entry = entries_.extract(id);
  lock.unlock();
  if (!entry) return;
  entry.mapped().expiry.abort();
  entry.mapped().session->close();
}

Task<> SessionTable::close_when_idle(std::shared_ptr<SessionTable> self, std::string id) {
  const auto session = self->find(id);
  if (!session) co_return;
  while (true) {
    // Activity during the sleep moves the deadline: with a limit of 300 s and a session last
    // active 100 s ago, the task sleeps 200 s more.
    const Clock::duration left = session->idle_since() + self->idle_limit_ - Clock::now();
    if (left <= Clock::duration::zero()) break;
    co_await sleep_for(left);
  }
  self->close(id);
}

}  // namespace corvenna::mcp
