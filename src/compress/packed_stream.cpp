#include "compress/packed_stream.h"

#include <cstring>

#include "compress/stream_codec.h"

namespace run {

namespace {
std::unique_ptr<TStream> Unpacked(std::unique_ptr<TStream> stream) {
  if (!IsPacked(*stream)) return stream;
  auto memory = std::make_unique<TMemoryStream>();
  DecompressStream(*stream, *memory);
  memory->SetPosition(0);
  return memory;
}
} // namespace

bool IsPacked(TStream& stream) {
  if (stream.Size() - stream.Position() < static_cast<std::int64_t>(sizeof PackedMarker)) return false;
  unsigned char head[sizeof PackedMarker];
  const std::int32_t got = stream.Read(head, sizeof head);
  if (got == static_cast<std::int32_t>(sizeof head) && std::memcmp(head, PackedMarker, sizeof head) == 0) return true;
  if (got > 0) stream.Seek(-got, SeekOrigin::Current);
  return false;
}

void PackStream(TStream& source, TStream& dest) {
  if (source.Size() > PackThreshold) {
    dest.WriteBuffer(PackedMarker, sizeof PackedMarker);
    CompressStream(source, dest);
    return;
  }
  // CopyFrom takes a count of 0 as "everything from the start".
  const std::int64_t rest = source.Size() - source.Position();
  if (rest > 0) dest.CopyFrom(source, rest);
}

void PackFile(const std::string& fromPath, const std::string& toPath) {
  TFileStream source(fromPath, platform::fmOpenRead);
  TFileStream dest(toPath, fmCreate);
  PackStream(source, dest);
}

TVirtStream::TVirtStream(std::unique_ptr<TStream> stream) : Inner(Unpacked(std::move(stream))) {}

std::unique_ptr<TVirtStream> OpenPacked(std::unique_ptr<TStream> stream) {
  return std::make_unique<TVirtStream>(std::move(stream));
}

std::unique_ptr<TVirtStream> OpenPackedFile(const std::string& path) {
  return OpenPacked(std::make_unique<TFileStream>(path, platform::fmOpenRead | platform::fmShareDenyNone));
}

} // namespace run
