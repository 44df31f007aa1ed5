// Any bytes imploded (the first byte picks the dictionary size) and exploded again
// give the bytes back, and the compressed form is never more than 9 bits per byte
// plus the header and end token. Short inputs also give exactly the bytes of the
// tests' plain reading of the compressor's rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "codec_buffer.h"
#include "compress/pkware.h"
#include "compress/reference_implode.h"

namespace {

using fuzz::Read;
using fuzz::TBuffer;
using fuzz::Write;

// The plain reading compares every position with the whole window: kept short.
constexpr std::size_t ReferenceLimit = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto implodeWork = std::make_unique<unsigned char[]>(run::ImplodeWorkSize);
  static const auto explodeWork = std::make_unique<unsigned char[]>(run::ExplodeWorkSize);
  if (size == 0) return 0;
  const int dict = 1024 << (data[0] % 3);
  TBuffer input{reinterpret_cast<const char*>(data) + 1, size - 1, 0, {}};
  if (run::Implode(Read, Write, implodeWork.get(), &input, run::pk_Binary, dict) != run::pk_NoError) std::abort();
  if (input.Out.size() > input.Size + (input.Size + 7) / 8 + 4) std::abort();
  if (input.Size <= ReferenceLimit && input.Out != run::test::ReferenceImplode(std::string(input.Data, input.Size), dict))
    std::abort();
  if (input.Size == 0) return 0; // the empty stream is refused by design
  TBuffer packed{input.Out.data(), input.Out.size(), 0, {}};
  if (run::Explode(Read, Write, explodeWork.get(), &packed) != run::pk_NoError) std::abort();
  if (packed.Out.size() != input.Size || std::memcmp(packed.Out.data(), input.Data, input.Size) != 0) std::abort();
  return 0;
}
