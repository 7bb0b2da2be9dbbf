#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "base/file.h"

namespace corvenna {

extern const std::string_view USAGE;

/// The command line. Values are kept as the bytes that were given.
struct Args {
  /// Reads the arguments after the program's name. The error is a text for the user.
  static std::expected<Args, std::string> parse(std::span<const std::string_view> arguments);

  /// `config_dir`, else the user's configuration directory by the environment.
  Path resolved_config_dir() const;

  std::string profile = "default";
  std::optional<std::string> endpoint;
  std::optional<boost::asio::ip::tcp::endpoint> http;
  std::optional<Path> config_dir;
  std::vector<Path> allow_roots;
};

}  // namespace corvenna
