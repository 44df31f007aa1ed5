// The version-resource reader of PE files, over arbitrary bytes.
#include <cstring>
#include <vector>

#include "platform/posix/pe_version.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace run::platform;
  const posix::ImageReader read = [&](std::uint64_t at, void* buffer, std::size_t n) {
    // Checks at before computing size - at, so the subtraction cannot wrap; a range that reaches
    // past the end is refused rather than copied in part.
    if (at > size || n > size - at) return false;
    std::memcpy(buffer, data + at, n);
    return true;
  };
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  if (!posix::FindVersionResource(read, offset, length)) return 0;
  std::vector<unsigned char> block(length);
  FixedFileInfo info{};
  // A length the input cannot hold fails the read, so the parser only sees bytes copied from the
  // input.
  if (read(offset, block.data(), length)) posix::ParseFixedFileInfo(block.data(), length, info);
  return 0;
}
