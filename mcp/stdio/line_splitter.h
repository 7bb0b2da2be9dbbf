#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvenna::mcp {

/// Cuts a stream of bytes into lines, looking at each byte once.
class LineSplitter {
 public:
  struct Line {
    std::string_view text;   ///< Without its newline. Valid until the next call.
    bool too_large = false;  ///< For the limit or for memory. The text is then empty.
  };

  explicit LineSplitter(std::size_t max_length) : max_length_(max_length) {}

  /// Takes the next line off the front of `input`. If none ends there, it keeps the rest for later.
  std::optional<Line> next(std::string_view& input);

 private:
  void keep(std::string_view part);
  void release();

  std::size_t max_length_;
  std::string kept_;
  bool too_large_ = false;
  bool handed_out_ = false;
};

}  // namespace corvenna::mcp
