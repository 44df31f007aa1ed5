// SHA-256 from the system's well-kept library (libcrypto here, CNG on Windows).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace run::platform {

class Sha256 {
public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest in lower-case hexadecimal, as sha256sum writes it; ends the hash.
  std::string HexDigest();

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

} // namespace run::platform
