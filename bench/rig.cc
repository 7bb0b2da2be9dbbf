/*
 * Sets up what the measurements run against: a node in a child process, and profiles and files in
 * a scratch directory. server() only builds a command line that ties these together; the caller
 * starts the process.
 */
#include "bench/rig.h"

#include <algorithm>
#include <random>

#include "base/hex.h"
#include "bench/check.h"
#include "bench/node.h"
#include "sdk/src/ucan/delegation.h"
#include "src/profile/profile.h"

namespace corvenna::bench {
namespace {

// O_EXCL makes a second use of a name an error instead of overwriting the first file.
FileDescriptor create(const Path& path) {
  return must(FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL, 0600));
}

}  // namespace

Scale Scale::quick() {
  return {.rounds = 3,
          .single_calls = 50,
          .parallel_calls = 500,
          .spawns = 5,
          .pause = std::chrono::milliseconds(50),
          .delegations = 100,
          .pack_rounds = 1,
          .pack_mib = 8,
          .document_mibs = {1, 4}};
}

// The node is this same program, started again with the option for run_node(). Members are
// initialized in the order of the class, so node_ is running before its first line is read as the
// address.
Rig::Rig(Scale run_scale)
    : scale(std::move(run_scale)),
      node_({std::filesystem::read_symlink("/proc/self/exe"), NODE_OPTION}),
      node_address_(node_.read_line()) {
  create_profile("default", 0);
}

Command Rig::server(const std::string& profile) const {
  return {SERVER_PROGRAM, "--endpoint",          node_address_,  "--profile",      profile,
          "--config-dir", directory_ / "config", "--allow-root", directory_.path()};
}

void Rig::create_profile(const std::string& name, int count) const {
  const Profile profile = must(Profile::load_or_create(directory_ / "config", name));
  const auto issuer = CorvennaSigner::from_seed({3});
  for (int group = 0; group < count; ++group) {
    const Bytes envelope = ucan::sign_delegation(issuer, profile.signer.did(),
                                                 CorvennaDid::group(group), "/memory", {});
    // Not through the store, which would wait for the disk each time.
    const Path path = profile.dir / "delegations" / hex_encode(Cid::of_dag_cbor(envelope).bytes());
    must(create(path).write_all(envelope));
  }
  // Loading again proves that the files written past the store are found, so no figure is taken
  // with fewer delegations than it reports.
  const Profile reloaded = must(Profile::load_or_create(directory_ / "config", name));
  if (std::ssize(reloaded.delegations->envelopes()) != count) {
    throw std::runtime_error("the profile does not load its delegations");
  }
}

Path Rig::create_file(const Path& name, std::size_t mib) const {
  Bytes block(MIB, '\0');
  // The generator keeps its default seed, so each run writes the same bytes, and the content
  // repeats after every MiB.
  std::ranges::generate(block, std::minstd_rand());
  Path path = directory_ / name;
  const FileDescriptor file = create(path);
  for (std::size_t i = 0; i < mib; ++i) must(file.write_all(block));
  must(file.sync());
  return path;
}

}  // namespace corvenna::bench
