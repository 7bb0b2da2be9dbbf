#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "base/result.h"
#include "base/runtime.h"
#include "base/text.h"
#include "src/args.h"
#include "src/build_settings.h"
#include "src/diagnostic.h"
#include "src/server/serve.h"
#include "src/server/server.h"

namespace corvenna {
namespace {

constexpr int EXIT_USAGE = 2;
constexpr int LARGE_ALLOCATION = 1 << 20;

void prepare_process() {
  // A peer that has gone and a file that may not grow are errors to report, not reasons to die.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Left to adapt these, malloc would keep a freed document's worth of memory in every thread.
  ::mallopt(M_MMAP_THRESHOLD, LARGE_ALLOCATION);
  ::mallopt(M_TRIM_THRESHOLD, 2 * LARGE_ALLOCATION);
  // Otherwise the next file opened, the key file perhaps, would pass for a closed standard stream.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDWR);
  }
}

int print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

IoResult<McpServer> build_server(const Args& args) {
  ASSIGN_OR_RETURN(auto profile, Profile::load_or_create(args.resolved_config_dir(), args.profile));
  diagnostic(fmt::format("profile {} ({}) at {}", quote_string(profile.name), profile.did(),
                         profile.dir.native()));
  if (!args.endpoint) {
    diagnostic("no --endpoint configured; live tool calls will fail (tools/list works offline)");
  }
  return McpServer::with_allowed_roots(std::move(profile), args.endpoint.value_or(""),
                                       args.allow_roots);
}

/// Ends the process without tearing anything down: nothing but waiting diagnostics is left to
/// write, and a host that has closed our input expects us gone.
[[noreturn]] void exit_with(const IoResult<void>& outcome) {
  if (!outcome) diagnostic(outcome.error().message);
  flush_diagnostics();
  std::quick_exit(outcome ? EXIT_SUCCESS : EXIT_FAILURE);
}

[[noreturn]] void run(const Args& args) {
  auto server = build_server(args);
  if (!server) exit_with(std::unexpected(server.error()));

  std::optional<Runtime> runtime;
  try {
    runtime.emplace();
  } catch (const std::exception& error) {
    exit_with(std::unexpected(
        IoError{.message = error.what()}.with_context("Failed building the Runtime")));
  }
  exit_with(
      runtime->start(args.http ? serve_http(*server, *args.http) : serve_stdio(*server)).get());
}

int run_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return print(fmt::format("{} {}\n", PROGRAM_NAME, PROGRAM_VERSION));
  const auto asks_for_help = [](std::string_view word) { return word == "-h" || word == "--help"; };
  if (std::ranges::any_of(arguments, asks_for_help)) return print(USAGE);

  const auto args = Args::parse(arguments);
  if (!args) {
    diagnostic(args.error() + "\nTry 'corvenna-mcp --help' for usage.");
    return EXIT_USAGE;
  }
  run(*args);
}

}  // namespace
}  // namespace corvenna

int main(int argc, char** argv) {
  corvenna::prepare_process();
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  return corvenna::run_command_line(arguments);
}
