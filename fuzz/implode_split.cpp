// Any bytes imploded in pieces give exactly the bytes of the one-pass implode. The
// first bytes pick the dictionary size, the piece size, the threads and how far
// past a cut the parses look for a common boundary, so that small pieces, pieces
// shorter than a match, and cuts where the parses never meet are all tried.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "codec_buffer.h"
#include "compress/parallel_implode.h"
#include "compress/pkware.h"

namespace {

using fuzz::Read;
using fuzz::TBuffer;
using fuzz::Write;

constexpr std::size_t Settings = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto work = std::make_unique<unsigned char[]>(run::ImplodeWorkSize);
  if (size < Settings) return 0;
  const int dict = 1024 << (data[0] % 3);
  const run::TImplodeSplit split{1u + data[1] * 16u, 1u + data[2] % 3u, data[3] % 4 == 0 ? 4096u : data[3] % 64u};
  TBuffer input{reinterpret_cast<const char*>(data) + Settings, size - Settings, 0, {}};
  if (run::Implode(Read, Write, work.get(), &input, run::pk_Binary, dict) != run::pk_NoError) std::abort();
  const run::TSplitImplode packed = run::ImplodeInPieces(data + Settings, input.Size, dict, split);
  if (packed.Result != run::pk_NoError || packed.Output.size() != input.Out.size() ||
      std::memcmp(packed.Output.data(), input.Out.data(), input.Out.size()) != 0)
    std::abort();
  return 0;
}
