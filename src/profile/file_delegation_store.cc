/*
 * Keeps each delegation envelope in a file named after its CID in hexadecimal, and answers reads
 * from a GrantIndex in memory. Opening fills the index from the directory. An insert writes the
 * file first and touches the index only if that succeeded, so memory does not list a grant whose
 * write failed. One lock puts the inserts in sequence; a second, held briefly, guards the index.
 */
#include "src/profile/file_delegation_store.h"

#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "base/hex.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace corvenna {
namespace {

namespace fs = std::filesystem;

// The file holds the envelope's bytes alone, so the CID has to come from the caller. Success means
// only that the file could be read; judging the content is left to is_intact().
IoResult<SharedGrant> read_grant(const Path& path, Bytes cid) {
  v1::DelegationEnvelope envelope;
  envelope.set_cid(std::move(cid));
  ASSIGN_OR_RETURN(*envelope.mutable_envelope(), read_file(path));
  return std::make_shared<const Grant>(std::move(envelope));
}

// CID ab in process 12 gives ".ab.12.0.tmp". The leading dot is no hexadecimal digit, so open()
// skips a file left behind under such a name. A retry takes the next number.
IoResult<TemporaryFile> create_temporary(const Path& dir, std::string_view final_name) {
  static std::atomic<std::uint64_t> sequence = 0;
  while (true) {
    auto file = TemporaryFile::create(
        dir / fmt::format(".{}.{}.{}.tmp", final_name, ::getpid(), sequence++), 0666);
    // An earlier process with our id may have been killed and left the name taken.
    if (file || file.error().kind != IoError::Kind::AlreadyExists) return file;
  }
}

}  // namespace

IoResult<std::unique_ptr<FileDelegationStore>> FileDelegationStore::open(Path dir) try {
  RETURN_IF_ERROR(ensure_directory(dir));
  std::unique_ptr<FileDelegationStore> store(new FileDelegationStore(std::move(dir)));
  for (const fs::directory_entry& entry : fs::directory_iterator(store->dir_)) {
    // is_regular_file() follows links, so links have to be ruled out separately.
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    auto cid = hex_decode(entry.path().filename().native());
    if (!cid) continue;
    // One matching file that cannot be read fails the whole opening, rather than leaving a
    // delegation out unnoticed.
    ASSIGN_OR_RETURN(const auto grant, read_grant(entry.path(), *std::move(cid)));
    store->entries_.insert(grant);
  }
  return store;
} catch (const fs::filesystem_error& error) {
  return std::unexpected(IoError::from_errno(error.code().value()));
}

IoResult<void> FileDelegationStore::insert(v1::DelegationEnvelope envelope) {
  const auto grant = std::make_shared<const Grant>(std::move(envelope));
  const std::scoped_lock inserting(insert_lock_);
  // Checked under the insert lock: otherwise another thread could store an intact grant between
  // this check and the write, and lose it to a broken one.
  if (!grant->is_intact() && holds_intact(grant->cid())) return {};
  RETURN_IF_ERROR(write_file(*grant));

  const std::scoped_lock lock(entries_lock_);
  entries_.insert(grant);
  return {};
}

std::vector<v1::DelegationEnvelope> FileDelegationStore::envelopes() const {
  std::unique_lock lock(entries_lock_);
  // Copies only pointers under the lock; the envelopes themselves are copied after it is released.
  const std::vector<SharedGrant> grants = entries_.all();
  lock.unlock();

  std::vector<v1::DelegationEnvelope> envelopes;
  envelopes.reserve(grants.size());
  for (const SharedGrant& grant : grants) envelopes.push_back(grant->envelope());
  return envelopes;
}

std::vector<SharedGrant> FileDelegationStore::concerning(const CorvennaDid& subject) const {
  const std::scoped_lock lock(entries_lock_);
  return entries_.concerning(subject);
}

bool FileDelegationStore::holds_intact(const Bytes& cid) const {
  {
    const std::scoped_lock lock(entries_lock_);
    // A broken grant in memory settles nothing, since the file may have been replaced by an intact
    // one.
    if (const SharedGrant known = entries_.find(cid); known && known->is_intact()) return true;
  }
  // Another process with the same profile may have stored it since we started.
  const Path path = dir_ / hex_encode(cid);
  if (std::error_code ignored; !fs::is_regular_file(path, ignored)) return false;
  // What is read here only decides the answer; it does not enter the index.
  const auto stored = read_grant(path, cid);
  return stored && (*stored)->is_intact();
}

IoResult<void> FileDelegationStore::write_file(const Grant& grant) const {
  const std::string name = hex_encode(grant.cid());
  ASSIGN_OR_RETURN(auto temporary, create_temporary(dir_, name));
  // The final name appears only once every byte is written, so a failed write leaves any earlier
  // file under that name as it was.
  RETURN_IF_ERROR(temporary.file().write_all(grant.envelope().envelope()));
  return std::move(temporary).publish(dir_ / name);
}

}  // namespace corvenna
