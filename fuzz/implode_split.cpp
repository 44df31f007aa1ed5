// Any bytes imploded in pieces give exactly the bytes of the one-pass implode. The
// first bytes pick the dictionary size, the piece size, the threads and how far
// past a cut the parses look for a common boundary, so that small pieces, pieces
// shorter than a match, and cuts where the parses never meet are all tried.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "compress/parallel_implode.h"
#include "compress/pkware.h"

namespace {

struct TBuffer {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  std::string Out;
};

std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
  auto& b = *static_cast<TBuffer*>(self);
  const std::size_t n = std::min(static_cast<std::size_t>(size), b.Size - b.Pos);
  std::memcpy(buffer, b.Data + b.Pos, n);
  b.Pos += n;
  return static_cast<std::uint32_t>(n);
}

void Write(const char* buffer, std::uint32_t size, void* self) { static_cast<TBuffer*>(self)->Out.append(buffer, size); }

constexpr std::size_t Settings = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto work = std::make_unique<unsigned char[]>(run::ImplodeWorkSize);
  if (size < Settings) return 0;
  const int dict = 1024 << (data[0] % 3);
  const run::TImplodeSplit split{1u + data[1] * 16u, 1u + data[2] % 3u, data[3] % 4 == 0 ? 4096u : data[3] % 64u};
  TBuffer input{data + Settings, size - Settings, 0, {}};
  if (run::Implode(Read, Write, work.get(), &input, run::pk_Binary, dict) != run::pk_NoError) std::abort();
  const run::TSplitImplode packed = run::ImplodeInPieces(input.Data, input.Size, dict, split);
  if (packed.Result != run::pk_NoError || packed.Output.size() != input.Out.size() ||
      std::memcmp(packed.Output.data(), input.Out.data(), input.Out.size()) != 0)
    std::abort();
  return 0;
}
