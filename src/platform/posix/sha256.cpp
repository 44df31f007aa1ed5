/*
 * Computes SHA-256 through an OpenSSL EVP digest context owned by Impl. The constructor prepares
 * the context and throws when libcrypto cannot provide it. Update feeds bytes, and HexDigest
 * finalises the context and returns the lowercase hex digest, which is 64 characters for SHA-256.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace run::platform {

struct Sha256::Impl {
  EVP_MD_CTX* Context = EVP_MD_CTX_new();
  ~Impl() { EVP_MD_CTX_free(Context); }
};

Sha256::Sha256() : FImpl(std::make_unique<Impl>()) {
  if (!FImpl->Context || EVP_DigestInit_ex(FImpl->Context, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available from libcrypto");
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  // Zero-length updates are skipped, so data may then be null.
  if (size > 0) EVP_DigestUpdate(FImpl->Context, data, size);
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(FImpl->Context, digest, &length);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // The high nibble comes first, so byte 0x3f gives "3f".
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

} // namespace run::platform
