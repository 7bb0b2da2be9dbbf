#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/process.h"
#include "tests/support/scratch_directory.h"

namespace corvenna::bench {

inline constexpr std::size_t MIB = 1 << 20;

/// How much work goes into the figures. The defaults are those of a full run.
struct Scale {
  static Scale quick();

  int rounds = 9;
  int single_calls = 1000;     ///< In a round of calls one after another.
  int parallel_calls = 10000;  ///< In a round with many in flight.
  int spawns = 101;
  std::chrono::milliseconds pause{2000};
  int delegations = 5000;
  int pack_rounds = 3;
  std::size_t pack_mib = 512;
  std::vector<std::size_t> document_mibs = {1, 4, 16, 64, 128};
};

/// What every figure needs: a running node and a directory for profiles and files.
class Rig {
 public:
  explicit Rig(Scale run_scale);

  /// Runs the server over stdio against the node.
  Command server(const std::string& profile = "default") const;

  /// Creates a profile that holds `count` valid delegations, each of a different group.
  void create_profile(const std::string& name, int count) const;

  /// A new file that the server may read, already on disk so that writing it back disturbs nothing.
  Path create_file(const Path& name, std::size_t mib) const;

  const std::string& node_address() const { return node_address_; }

  const Scale scale;

 private:
  ScratchDirectory directory_;
  Process node_;
  std::string node_address_;
};

}  // namespace corvenna::bench
