#include "compress/stream_codec.h"

#include <memory>

#include "base/format.h"
#include "compress/pkware.h"

namespace run {

EPKWareError::EPKWareError(int code) : Exception(Format("PKWareError \"%s\"", PKWareErrorName(code))), Code(code) {}

namespace {

struct TStreams {
  TStream& Source;
  TStream& Dest;
  bool WriteFailed = false;
};

std::uint32_t ReadProc(char* buffer, std::uint32_t size, void* userData) {
  auto* streams = static_cast<TStreams*>(userData);
  const std::int32_t got = streams->Source.Read(buffer, static_cast<std::int32_t>(size));
  return got > 0 ? static_cast<std::uint32_t>(got) : 0;  // a failing read is the end of the input
}

void WriteProc(const char* buffer, std::uint32_t size, void* userData) {
  auto* streams = static_cast<TStreams*>(userData);
  if (streams->WriteFailed) return;
  try {
    streams->Dest.WriteBuffer(buffer, size);
  } catch (const Exception&) {
    streams->WriteFailed = true;
  }
}

template <std::size_t WorkSize, class Run> void RunCodec(TStream& source, TStream& dest, Run run) {
  TStreams streams{source, dest};
  const std::unique_ptr<std::max_align_t[]> work(new std::max_align_t[WorkSize / sizeof(std::max_align_t) + 1]);
  int code = run(work.get(), &streams);
  if (code == pk_NoError && streams.WriteFailed) code = pk_Abort;
  if (code != pk_NoError) throw EPKWareError(code);
}

} // namespace

void CompressStream(TStream& source, TStream& dest) {
  RunCodec<ImplodeWorkSize>(source, dest, [](void* work, TStreams* streams) {
    return Implode(ReadProc, WriteProc, work, streams, pk_Binary, 4096);
  });
}

void DecompressStream(TStream& source, TStream& dest) {
  RunCodec<ExplodeWorkSize>(source, dest, [](void* work, TStreams* streams) {
    return Explode(ReadProc, WriteProc, work, streams);
  });
}

} // namespace run
