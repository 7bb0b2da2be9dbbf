/*
 * Makes a throwaway P-256 key and a certificate signed with it, and returns both as PEM text.
 * OpenSSL objects are held by owners that release them on return, and the PEM is written through a
 * memory BIO.
 */
#include "tests/support/tls_identity.h"

#include <memory>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "base/bytes.h"

namespace corvenna {
namespace {

template <class T>
std::unique_ptr<T, void (*)(T*)> own(T* object, void (*release)(T*)) {
  return {object, release};
}

template <class Write>
std::string written_by(Write write) {
  // The data belongs to the BIO, so the string must copy it before the BIO is freed on return.
  const auto memory = own(BIO_new(BIO_s_mem()), BIO_free_all);
  write(memory.get());
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &data);
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace

TlsIdentity TlsIdentity::generate(const std::string& names) {
  constexpr long DAY = 24 * 60 * 60;
  const auto key = own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  const auto owned_certificate = own(X509_new(), X509_free);
  X509* certificate = owned_certificate.get();

  X509_set_version(certificate, X509_VERSION_3);
  // Offsets are in seconds from now, so the certificate is valid from 86400 seconds ago until
  // 86400 seconds ahead, which tolerates clocks that differ a little.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -DAY);
  X509_gmtime_adj(X509_getm_notAfter(certificate), DAY);
  // This points into the certificate and must not be freed.
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC, unsigned_data(names.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate, subject);
  const auto extension =
      own(X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, names.c_str()),
          X509_EXTENSION_free);
  X509_add_ext(certificate, extension.get(), -1);
  X509_set_pubkey(certificate, key.get());
  // The signature covers the fields set above, so it has to come last.
  X509_sign(certificate, key.get(), EVP_sha256());

  return {written_by([&](BIO* out) { PEM_write_bio_X509(out, certificate); }),
          written_by([&](BIO* out) {
            PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
          })};
}

}  // namespace corvenna
