#include "base/progress_stream.h"

#include <algorithm>
#include <limits>

namespace run {

namespace {
// The handler takes 32-bit values; larger positions are reported as the largest.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

TProgressStream::TProgressStream(const std::string& fileName, std::int32_t tag, TProgressProc handler)
    : Owned(std::make_unique<TFileStream>(fileName, platform::fmOpenRead | platform::fmShareDenyNone)),
      Source(*Owned), Handler(std::move(handler)), Tag(tag), Total(Source.Size()) {}

TProgressStream::TProgressStream(TStream& source, std::int32_t tag, TProgressProc handler)
    : Source(source), Handler(std::move(handler)), Tag(tag), Total(source.Size()), Pos(source.Position()) {}

std::int32_t TProgressStream::Read(void* buffer, std::int32_t count) {
  const std::int32_t got = Source.Read(buffer, count);
  Moved(got);
  return got;
}

std::int32_t TProgressStream::Write(const void* buffer, std::int32_t count) {
  const std::int32_t put = Source.Write(buffer, count);
  if (put > 0) Pos += put;
  return put;
}

std::int64_t TProgressStream::Seek(std::int64_t offset, SeekOrigin origin) {
  if (Owned && origin == SeekOrigin::Current && offset == 0) return Pos;
  return Pos = Source.Seek(offset, origin);
}

std::int64_t TProgressStream::CopyInto(THandleStream& dest, std::int64_t count) {
  const std::int64_t copied = Source.CopyInto(dest, count);
  Moved(copied);
  return copied;
}

void TProgressStream::Moved(std::int64_t count) {
  if (count > 0) Pos += count;
  if (!Handler) return;
  const std::int64_t position = Owned ? Pos : Source.Position();
  if (position - LastReported >= ReportStep) {
    LastReported = position;
    Handler(Clamp32(position), Clamp32(Total), Tag);
  }
}

} // namespace run
