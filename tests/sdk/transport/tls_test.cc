/*
 * Runs Transport over TLS against scripted nodes that present generated certificates, and checks
 * which ones it accepts. Tests set the trusted roots through SSL_CERT_FILE before the call they
 * are meant for, then compare the text from fetch_title(), a title or an error. The variable
 * belongs to the whole process, so the fixture's destructor clears it for the next test.
 */
#include <cstdlib>

#include "tests/sdk/transport/transport_fixture.h"
#include "tests/support/scratch_directory.h"

namespace corvenna {
namespace {

class TlsTest : public AsyncTest {
 protected:
  ~TlsTest() override { ::unsetenv("SSL_CERT_FILE"); }

  void trust(const std::string& roots) {
    ::setenv("SSL_CERT_FILE", directory.write("roots.pem", roots).c_str(), 1);
  }

  std::string call_node_with(const TlsIdentity& identity) {
    ScriptedNode node(identity);
    node.reply(goal("secret"));
    Transport transport({node.address()}, QUICK_RETRIES);
    return run(fetch_title(transport));
  }

  ScratchDirectory directory;
  TlsIdentity right = TlsIdentity::generate("IP:127.0.0.1");
};

TEST_F(TlsTest, ChecksTheCertificateAndTheName) {
  const auto wrong_name = TlsIdentity::generate("DNS:other.example");
  // Names the right address but is missing from the roots, while `wrong_name` is trusted but names
  // another host, so each fails just one of the two checks.
  const auto untrusted = TlsIdentity::generate("IP:127.0.0.1,DNS:impostor.example");
  testing::internal::CaptureStderr();
  EXPECT_THAT(call_node_with(right), fails_with("Unavailable"));
  trust(wrong_name.certificate + right.certificate);
  EXPECT_EQ(call_node_with(right), "secret");
  EXPECT_THAT(call_node_with(wrong_name), fails_with("Unavailable"));
  EXPECT_THAT(call_node_with(untrusted), fails_with("Unavailable"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TlsTest, ResolvesAndChecksAHostName) {
  const auto local = TlsIdentity::generate("DNS:localhost");
  trust(local.certificate);
  ScriptedNode node(local);
  node.reply(goal("by name"));
  Transport transport({fmt::format("https://localhost:{}", node.port())}, QUICK_RETRIES);
  EXPECT_EQ(run(fetch_title(transport)), "by name");
}

TEST_F(TlsTest, UnusableRootsAreNotReplacedByTheSystems) {
  trust("");
  // Falling back to other roots would give "server error: status: Unavailable", as in the first
  // test; this text tells the two apart.
  EXPECT_THAT(call_node_with(right), testing::StartsWith("cannot connect to https://127.0.0.1:"));
  trust("-----BEGIN CERTIFICATE-----\nbroken\n-----END CERTIFICATE-----\n");
  EXPECT_THAT(call_node_with(right), testing::StartsWith("cannot connect to https://127.0.0.1:"));
  ::setenv("SSL_CERT_FILE", (directory / "missing.pem").c_str(), 1);
  EXPECT_THAT(call_node_with(right), testing::StartsWith("cannot connect to https://127.0.0.1:"));
}

TEST_F(TlsTest, AProxyInTheEnvironmentIsIgnored) {
  trust(right.certificate);
  ::setenv("grpc_proxy", "http://127.0.0.1:1", 1);
  // EXPECT carries on after a mismatch, so `grpc_proxy` is still removed below; the destructor
  // clears only SSL_CERT_FILE.
  EXPECT_EQ(call_node_with(right), "secret");
  ::unsetenv("grpc_proxy");
}

}  // namespace
}  // namespace corvenna
