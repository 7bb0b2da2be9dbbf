// corvenna-standin answers in place of a cluster: one node on loopback that keeps all in memory.
//
// It prints "{address} {audience did}" and serves until its standard input ends, so that it goes
// away with whoever holds the other end, however they end.

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "base/random.h"
#include "standin/node.h"
#include "standin/server.h"

namespace corvenna::standin {
namespace {

[[noreturn]] void fail(std::string_view reason) {
  std::fputs(fmt::format("corvenna-standin: {}\n", reason).c_str(), stderr);
  std::quick_exit(EXIT_FAILURE);
}

[[noreturn]] void run() {
  const auto seed = random_bytes<32>();
  if (!seed) fail(seed.error().message);
  const auto identity = CorvennaSigner::from_seed(*seed);

  Node node(identity);
  const auto server = Server::start(node);
  if (!server) fail(server.error());

  std::puts(fmt::format("{} {}", server->address(), to_string(identity.did())).c_str());
  if (std::fflush(stdout) != 0) fail("cannot write to standard output");

  while (std::getchar() != EOF) {
  }
  // There is nothing to save, and a graceful stop would wait for the open subscriptions.
  std::quick_exit(EXIT_SUCCESS);
}

}  // namespace
}  // namespace corvenna::standin

int main(int argc, char**) {
  if (argc > 1) corvenna::standin::fail("takes no arguments; scripts/run starts it for the server");
  corvenna::standin::run();
}
