#pragma once

#include <string>

namespace corvenna {

/// A certificate and its private key, as PEM.
struct TlsIdentity {
  /// A new self-signed identity for `names`, such as "IP:127.0.0.1" or "DNS:localhost". A client
  /// trusts it by having the certificate among its roots.
  static TlsIdentity generate(const std::string& names);

  std::string certificate;
  std::string key;
};

}  // namespace corvenna
