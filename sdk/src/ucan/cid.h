#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"

namespace corvenna {

/// A content identifier of version 0 or 1, with any codec and any hash. Errors are texts for the
/// user.
class Cid {
 public:
  /// Takes the "Qm…" form or any multibase text, alone or after "/ipfs/".
  static std::expected<Cid, std::string> parse(std::string_view text);

  /// Reads the binary CID at the start of `bytes` and ignores what follows it.
  static std::expected<Cid, std::string> read(BytesView bytes);

  /// The version 1 CID, with SHA-256, of the DAG-CBOR value `encoded`.
  static Cid of_dag_cbor(BytesView encoded);

  /// The binary form.
  const Bytes& bytes() const { return bytes_; }

  auto operator<=>(const Cid&) const = default;

 private:
  explicit Cid(Bytes bytes) : bytes_(std::move(bytes)) {}

  Bytes bytes_;
};

/// Base58 for version 0; "b" and lowercase base32 for version 1.
std::string to_string(const Cid& cid);

}  // namespace corvenna
