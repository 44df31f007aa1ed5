/*
 * Runs the Implode and Explode routines between two streams by handing them a pair of callbacks
 * whose context pointer is a TStreamPair. Read and Write adapt the stream calls to the codec's
 * unsigned sizes. Write records a failed write so that Check, called after the codec returns, can
 * raise it as pk_Abort. CompressStreamSplit instead reads the rest of the source into memory,
 * packs it with ImplodeInPieces, and sends the result through the same Write and Check.
 */
#include "compress/stream_codec.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/format.h"
#include "compress/parallel_implode.h"
#include "compress/pkware.h"

namespace run {

namespace {

struct TStreamPair {
  TStream& Source;
  TStream& Dest;
  bool WriteFailed = false;

  // A failed read counts as the end of the input.
  static std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
    const std::int32_t n = static_cast<TStreamPair*>(self)->Source.Read(buffer, static_cast<std::int32_t>(size));
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
  }

  // After a failed write the rest of the output is dropped; the caller reports it.
  static void Write(const char* buffer, std::uint32_t size, void* self) {
    auto& pair = *static_cast<TStreamPair*>(self);
    // Dest.Write may take fewer bytes than offered, so this loops: 10000 bytes accepted as 4096
    // and then 5904 take two passes. Once WriteFailed is set, every later call returns at once, so
    // the flag is still set when Check runs.
    while (size > 0 && !pair.WriteFailed) {
      const std::int32_t n = pair.Dest.Write(buffer, static_cast<std::int32_t>(size));
      if (n <= 0) {
        pair.WriteFailed = true;
      } else {
        buffer += n;
        size -= static_cast<std::uint32_t>(n);
      }
    }
  }

  // A codec error takes precedence and raises with its own code; pk_Abort is raised only when the
  // codec succeeded but a write was dropped.
  void Check(int result) const {
    if (result != pk_NoError) throw EPKWareError(result);
    if (WriteFailed) throw EPKWareError(pk_Abort);
  }
};

} // namespace

EPKWareError::EPKWareError(int code) : Exception(Format("PKWareError \"%s\"", PKWareErrorName(code))), Code(code) {}

void CompressStream(TStream& source, TStream& dest, int dictSize) {
  // Left unset: the compressor sets up what it reads of its work area itself.
  const auto work = std::make_unique_for_overwrite<unsigned char[]>(ImplodeWorkSize);
  // The codec passes &pair back to Read and Write, so pair must outlive the Implode call, which it
  // does as a local.
  TStreamPair pair{source, dest};
  pair.Check(Implode(TStreamPair::Read, TStreamPair::Write, work.get(), &pair, pk_Binary, dictSize));
}

void CompressStreamSplit(TStream& source, TStream& dest) {
  // The count of bytes left after the current position; a negative value becomes an empty buffer
  // below.
  const std::int64_t rest = source.Size() - source.Position();
  if (rest > MaxSplitSource) return CompressStream(source, dest);
  TStreamPair pair{source, dest};
  std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::int64_t>(rest, 0)));
  std::size_t got = 0;
  // Reads until the buffer is full or Read gives 0; if the stream ends early, got stays below rest
  // and only got bytes are packed.
  while (got < data.size()) {
    const std::uint32_t n = TStreamPair::Read(reinterpret_cast<char*>(data.data() + got),
                                              static_cast<std::uint32_t>(data.size() - got), &pair);
    if (n == 0) break;
    got += n;
  }
  const TSplitImplode packed = ImplodeInPieces(data.data(), got, 4096);
  // The whole packed output is written before Check, so a failure in packed.Result is raised after
  // the bytes were already sent.
  TStreamPair::Write(reinterpret_cast<const char*>(packed.Output.data()),
                     static_cast<std::uint32_t>(packed.Output.size()), &pair);
  pair.Check(packed.Result);
}

void DecompressStream(TStream& source, TStream& dest) {
  // Unlike CompressStream, the work area here is value-initialised.
  const auto work = std::make_unique<unsigned char[]>(ExplodeWorkSize);
  TStreamPair pair{source, dest};
  pair.Check(Explode(TStreamPair::Read, TStreamPair::Write, work.get(), &pair));
}

} // namespace run
