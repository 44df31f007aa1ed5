/*
 * Implements the streams: the memory streams share SeekTarget, handle streams pass each call to
 * the platform layer, and TFileStream names its file in errors. ReadBuffer and WriteBuffer loop
 * over Read and Write in chunks clamped to int32. When this stream is a handle stream, CopyFrom
 * first lets the source copy inside the system, then moves whatever is left through a buffer.
 */
#include "base/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/exception.h"
#include "base/format.h"
#include "platform/error.h"

namespace run {

namespace {
// Position arithmetic shared by the memory streams: out-of-range results clamp at 0.
std::size_t SeekTarget(std::size_t pos, std::size_t size, std::int64_t offset, SeekOrigin origin) {
  // Only the low end is clamped: pos 10 with offset -20 from Current gives 0. A target past size
  // is kept, so a later Read returns 0 and a later Write grows the data.
  std::int64_t base = origin == SeekOrigin::Beginning ? 0
                      : origin == SeekOrigin::Current ? static_cast<std::int64_t>(pos)
                                                      : static_cast<std::int64_t>(size);
  const std::int64_t target = base + offset;
  return target < 0 ? 0 : static_cast<std::size_t>(target);
}

// Bytes the system copies in one step: large enough to cost few calls, small enough
// for a progress bar to move on a slow disc.
constexpr std::int64_t SystemCopyStep = 1 << 20;

std::int32_t ClampCount(std::int64_t count) {
  // A count of 3,000,000,000 becomes 2,147,483,647, and the callers' loops call again for the
  // rest.
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

std::int64_t TStream::Size() {
  // Seek returns the new position, so the current position is saved, the end is found, and the
  // position is restored.
  const std::int64_t pos = Seek(0, SeekOrigin::Current);
  const std::int64_t size = Seek(0, SeekOrigin::End);
  Seek(pos, SeekOrigin::Beginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const std::int32_t got = Read(out, ClampCount(count));
    // A source that runs short ends in this error after filling part of the buffer.
    if (got <= 0) throw EStreamError("Stream read error");
    out += got;
    count -= got;
  }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const std::int32_t put = Write(in, ClampCount(count));
    if (put <= 0) WriteFailed();
    in += put;
    count -= put;
  }
}

void TStream::WriteFailed() { throw EStreamError("Stream write error"); }

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 copies the whole source: rewind, then take its size. An empty source copies
  // nothing.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::int64_t total = count;
  // CopyInto returns -1 where the source cannot copy inside the system. Count then still holds
  // what is left for the buffered loop, even after earlier steps have succeeded.
  if (auto* file = dynamic_cast<THandleStream*>(this))
    while (count > 0) {
      const std::int64_t n = source.CopyInto(*file, std::min<std::int64_t>(count, SystemCopyStep));
      if (n == 0) throw EStreamError("Stream read error");
      if (n < 0) break;
      count -= n;
    }
  if (count == 0) return total;
  // The buffer is at most 61441 bytes, and smaller for short copies: a count of 100 gives 101.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 61440)) + 1);
  while (count > 0) {
    const std::int32_t n = ClampCount(std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return total;
}

std::int32_t TMemoryStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0 || Pos >= Data.size()) return 0;
  const std::size_t n = std::min(Data.size() - Pos, static_cast<std::size_t>(count));
  std::memcpy(buffer, Data.data() + Pos, n);
  Pos += n;
  return static_cast<std::int32_t>(n);
}

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  // Writing past the end grows Data, and resize fills any gap left by a seek past the end with
  // zero bytes.
  if (Pos + n > Data.size()) Data.resize(Pos + n);
  std::memcpy(Data.data() + Pos, buffer, n);
  Pos += n;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  Pos = SeekTarget(Pos, Data.size(), offset, origin);
  return static_cast<std::int64_t>(Pos);
}

void TMemoryStream::SetSize(std::int64_t size) {
  // A negative size empties the data, and Pos moves back to the new end when it lay beyond it.
  Data.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  Pos = std::min(Pos, Data.size());
}

std::int32_t TReadOnlyMemoryStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0 || Pos >= Length) return 0;
  const std::size_t n = std::min(Length - Pos, static_cast<std::size_t>(count));
  std::memcpy(buffer, Data + Pos, n);
  Pos += n;
  return static_cast<std::int32_t>(n);
}

std::int64_t TReadOnlyMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  Pos = SeekTarget(Pos, Length, offset, origin);
  return static_cast<std::int64_t>(Pos);
}

std::int32_t THandleStream::Read(void* buffer, std::int32_t count) {
  const std::int32_t n = platform::FileRead(Handle, buffer, count);
  // A negative result becomes 0, which ReadBuffer reports as a read error.
  return n < 0 ? 0 : n;
}

std::int32_t THandleStream::Write(const void* buffer, std::int32_t count) {
  const std::int32_t n = platform::FileWrite(Handle, buffer, count);
  return n < 0 ? 0 : n;
}

std::int64_t THandleStream::Seek(std::int64_t offset, SeekOrigin origin) {
  return platform::FileSeek(Handle, offset, origin);
}

void THandleStream::SetSize(std::int64_t size) {
  const std::int64_t pos = Position();
  // Truncating at size leaves the position there. The old position is restored only when it lies
  // before the new end, so pos 50 with size 20 ends at 20.
  Seek(size, SeekOrigin::Beginning);
  if (!platform::FileTruncate(Handle)) throw EStreamError("Stream write error");
  if (pos < size) Seek(pos, SeekOrigin::Beginning);
}

std::int64_t THandleStream::Size() { return platform::FileGetSize(Handle); }

std::int64_t THandleStream::CopyInto(THandleStream& dest, std::int64_t count) {
  return platform::FileCopyRange(Handle, dest.Handle, count);
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode)
    : THandleStream(mode == fmCreate ? platform::FileCreate(fileName) : platform::FileOpen(fileName, mode)),
      FileName(fileName) {
  // Throwing here skips ~TFileStream, and the failed open left no handle to close.
  if (Handle == platform::InvalidFileHandle)
    throw EStreamError(Format(mode == fmCreate ? "Cannot create file %s" : "Cannot open file %s", fileName),
                       platform::LastErrorText());
}

void TFileStream::WriteFailed() {
  throw EStreamError(Format("Cannot write file %s", FileName), platform::LastErrorText());
}

TFileStream::~TFileStream() { platform::FileClose(Handle); }

} // namespace run
