#include "compress/packed_stream.h"

#include <cstring>

#include "compress/stream_codec.h"

namespace run {

bool IsPacked(TStream& stream) {
  if (stream.Size() - stream.Position() <= 3) return false;
  unsigned char head[4];
  const std::int32_t got = stream.Read(head, 4);
  if (got == 4 && std::memcmp(head, PackedMarker, 4) == 0) return true;
  stream.Seek(-got, SeekOrigin::Current);
  return false;
}

void PackStream(TStream& source, TStream& dest) {
  if (source.Size() > PackThreshold) {
    dest.WriteBuffer(PackedMarker, 4);
    CompressStream(source, dest);
  } else {
    dest.CopyFrom(source, source.Size() - source.Position());
  }
}

void PackFile(const std::string& fromPath, const std::string& toPath) {
  TFileStream source(fromPath, platform::fmOpenRead | platform::fmShareDenyNone);
  TFileStream dest(toPath, fmCreate);
  PackStream(source, dest);
}

namespace {
std::unique_ptr<TStream> Unpacked(std::unique_ptr<TStream> stream) {
  if (!IsPacked(*stream)) return stream;
  auto memory = std::make_unique<TMemoryStream>();
  DecompressStream(*stream, *memory);
  memory->SetPosition(0);
  return memory;  // the framed stream is closed here
}
} // namespace

TVirtStream::TVirtStream(std::unique_ptr<TStream> stream) : Inner(Unpacked(std::move(stream))) {}

std::unique_ptr<TVirtStream> OpenPacked(std::unique_ptr<TStream> stream) {
  return std::make_unique<TVirtStream>(std::move(stream));
}

std::unique_ptr<TVirtStream> OpenPackedFile(const std::string& path) {
  return OpenPacked(std::make_unique<TFileStream>(path, platform::fmOpenRead | platform::fmShareDenyNone));
}

} // namespace run
