/*
 * Wraps a stream so that reads and copies report progress to a handler each time the position has
 * advanced ReportStep or more past the last report. When it owns a file, it keeps its own position
 * Pos apart from FilePos, where the file was last placed. Reads go to the handle at Pos, most
 * seeks only move Pos, and Placed realigns the file before writes and copies. Over a borrowed
 * stream every call passes through to the source.
 */
#include "base/progress_stream.h"

#include <algorithm>
#include <limits>

namespace run {

namespace {
// The handler takes 32-bit values; larger positions are reported as the largest.
std::int32_t Clamp32(std::int64_t value) {
  // Negative values such as the -1 of a start pass through unchanged.
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

TProgressStream::TProgressStream(const std::string& fileName, std::int32_t tag, TProgressProc handler)
    : Owned(std::make_unique<TFileStream>(fileName, platform::fmOpenRead | platform::fmShareDenyNone)),
      Source(*Owned), Handler(std::move(handler)), Tag(tag), Total(Source.Size()) {}

TProgressStream::TProgressStream(TStream& source, std::int32_t tag, TProgressProc handler)
    : Source(source), Handler(std::move(handler)), Tag(tag), Total(source.Size()), Pos(source.Position()) {}

std::int32_t TProgressStream::Read(void* buffer, std::int32_t count) {
  std::int32_t got;
  if (Owned) {
    // Positioned read at Pos that leaves FilePos as it was; a failure counts as zero bytes.
    got = platform::FileReadAt(Owned->GetHandle(), buffer, count, Pos);
    if (got < 0) got = 0;
  } else {
    got = Source.Read(buffer, count);
  }
  Moved(got);
  return got;
}

std::int32_t TProgressStream::Write(const void* buffer, std::int32_t count) {
  if (!Placed()) return 0;
  const std::int32_t put = Source.Write(buffer, count);
  if (put > 0) Pos += put;
  FilePos = Pos;
  return put;
}

std::int64_t TProgressStream::Seek(std::int64_t offset, SeekOrigin origin) {
  if (Owned && origin != SeekOrigin::End) {
    const std::int64_t target = origin == SeekOrigin::Current ? Pos + offset : offset;
    // From the start or current position only Pos moves; the file is sought later by Placed.
    if (target >= 0) return Pos = target;
    // A seek before the start fails as the file's own does.
    if (!Placed()) return -1;
  }
  // Seeks from the end, or before the start, go to the source; FilePos follows only a non-negative
  // answer.
  Pos = Source.Seek(offset, origin);
  if (Pos >= 0) FilePos = Pos;
  return Pos;
}

std::int64_t TProgressStream::CopyInto(THandleStream& dest, std::int64_t count) {
  if (!Placed()) return -1;
  const std::int64_t copied = Source.CopyInto(dest, count);
  if (copied > 0) FilePos += copied;
  Moved(copied);
  return copied;
}

bool TProgressStream::Placed() {
  // Nothing to do over a borrowed stream or when the file already sits at Pos.
  if (!Owned || FilePos == Pos) return true;
  if (Source.Seek(Pos, SeekOrigin::Beginning) != Pos) return false;
  FilePos = Pos;
  return true;
}

void TProgressStream::Moved(std::int64_t count) {
  if (count > 0) Pos += count;
  if (!Handler) return;
  // Over a borrowed stream the source's own position is reported, since Pos is not kept up there.
  const std::int64_t position = Owned ? Pos : Source.Position();
  if (position - LastReported >= ReportStep) {
    LastReported = position;
    Handler(Clamp32(position), Clamp32(Total), Tag);
  }
}

} // namespace run
