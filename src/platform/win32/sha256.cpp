/*
 * Computes SHA-256 through Windows CNG: the constructor opens the algorithm and a hash object or
 * throws, Update feeds data in slices, and HexDigest finishes the hash and spells its 32 bytes in
 * lower-case hex.
 */
#include "platform/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>

namespace run::platform {

// CNG's hash object; the algorithm provider is opened once per hash, which is cheap
// beside hashing a medium file.
struct Sha256::Impl {
  BCRYPT_ALG_HANDLE Algorithm = nullptr;
  BCRYPT_HASH_HANDLE Hash = nullptr;
  ~Impl() {
    if (Hash) ::BCryptDestroyHash(Hash);
    if (Algorithm) ::BCryptCloseAlgorithmProvider(Algorithm, 0);
  }
};

Sha256::Sha256() : FImpl(std::make_unique<Impl>()) {
  if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&FImpl->Algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !BCRYPT_SUCCESS(::BCryptCreateHash(FImpl->Algorithm, &FImpl->Hash, nullptr, 0, nullptr, 0, 0)))
    throw std::runtime_error("SHA-256 is not available from CNG");
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // BCryptHashData takes a ULONG length, so large buffers go in slices of at most 2^30 bytes;
    // e.g. 3 GiB goes as three slices.
    const ULONG chunk = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
    ::BCryptHashData(FImpl->Hash, const_cast<PUCHAR>(bytes), chunk, 0);
    bytes += chunk;
    size -= chunk;
  }
}

std::string Sha256::HexDigest() {
  unsigned char digest[32];
  ::BCryptFinishHash(FImpl->Hash, digest, sizeof digest, 0);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    // The high nibble comes first, so byte 0x3F becomes "3f".
    text += hex[byte >> 4];
    text += hex[byte & 15];
  }
  return text;
}

}  // namespace run::platform
