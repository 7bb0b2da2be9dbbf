/*
 * Turns the command line into Args and settles where the configuration lives. Args::parse() takes
 * the arguments in pairs of an option and its value and stops at the first error. A repeated
 * option replaces its earlier value, except --allow-root, which collects them.
 */
#include "src/args.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "base/result.h"
#include "base/text.h"
#include "base/utf8.h"
#include "src/build_settings.h"

namespace corvenna {
namespace {

namespace ip = boost::asio::ip;

// The options that take a value. Args::parse() refuses anything else, --help included.
constexpr std::array<std::string_view, 5> OPTIONS = {"--profile", "--endpoint", "--http",
                                                     "--config-dir", "--allow-root"};

/// "1.2.3.4:80" or "[::1]:80"; no host names.
std::optional<ip::tcp::endpoint> parse_socket_address(std::string_view text) {
  // The last colon, as an IPv6 address has colons of its own: "[::1]:80" splits into "[::1]" and
  // "80".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;

  std::uint16_t port = 0;
  const auto [end, port_error] = std::from_chars(text.begin() + colon + 1, text.end(), port);
  // A port that is empty or above 65535 sets the error; `end` catches trailing characters, as in
  // "80x".
  if (port_error != std::errc() || end != text.end()) return std::nullopt;

  const std::string host(text.substr(0, colon));
  boost::system::error_code error;
  // Only brackets select IPv6. In "::1:80" the host "::1" goes to the IPv4 parser, which refuses
  // it.
  const ip::address address =
      host.starts_with('[') && host.ends_with(']')
          ? ip::address(ip::make_address_v6(host.substr(1, host.size() - 2), error))
          : ip::address(ip::make_address_v4(host, error));
  if (error) return std::nullopt;
  return ip::tcp::endpoint(address, port);
}

std::optional<Path> path_from_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return value;
}

}  // namespace

// The extern declaration in the header gives this external linkage, which a constexpr variable
// would otherwise lack.
constexpr std::string_view USAGE = R"(corvenna-mcp

USAGE:
    corvenna-mcp [OPTIONS]

OPTIONS:
    -h, --help                 Print this help text and exit
        --profile <name>       Profile name selecting the identity and delegation store [default: default]
        --endpoint <host:port> Corvenna gRPC endpoint for live tool calls
        --http <addr>          Serve streamable-HTTP on addr instead of stdio
        --config-dir <path>    Directory containing profiles [default: $XDG_CONFIG_HOME/corvenna-mcp or ~/.config/corvenna-mcp]
        --allow-root <path>    Permit local file inputs beneath this directory [repeatable]

With no arguments, corvenna-mcp prints its version and exits.
)";

std::expected<Args, std::string> Args::parse(std::span<const std::string_view> arguments) {
  Args args;
  for (; !arguments.empty(); arguments = arguments.subspan(2)) {
    const std::string_view option = arguments[0];
    // Checked before the value, so that an unknown option at the end is reported as unknown and
    // not as lacking a value.
    if (std::ranges::find(OPTIONS, option) == OPTIONS.end()) {
      return failure("unknown argument '{}'", option);
    }
    if (arguments.size() < 2) return failure("{} requires a value", option);

    // Taken as it is, even if it looks like an option: "--profile --http" names the profile
    // "--http".
    const std::string_view value = arguments[1];
    if (option == "--profile") {
      args.profile = value;
    } else if (option == "--endpoint") {
      args.endpoint = value;
    } else if (option == "--config-dir") {
      args.config_dir = value;
    } else if (option == "--allow-root") {
      args.allow_roots.emplace_back(value);
    } else {
      // Only --http is left here. An option added to OPTIONS needs a branch above, or its value
      // would be read as an address.
      args.http = parse_socket_address(value);
      if (!args.http) {
        return failure("invalid --http address {}: invalid socket address syntax",
                       quote_string(value));
      }
    }
  }
  return args;
}

Path Args::resolved_config_dir() const {
  if (config_dir) return *config_dir;
  // An empty variable counts as unset, as does one that is not valid UTF-8.
  if (const auto xdg = path_from_environment("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    return *xdg / PROGRAM_NAME;
  }
  // Without a usable HOME the path is relative to the working directory.
  return path_from_environment("HOME").value_or(".") / ".config" / PROGRAM_NAME;
}

}  // namespace corvenna
