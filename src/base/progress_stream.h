// A reading stream that reports its progress: every time the source's position has
// moved 2000 bytes or more past the last report, the handler hears (position, the
// source's size when the progress stream was made, tag). Writing and seeking pass
// straight to a source that stays the caller's.
#pragma once

#include <memory>
#include <string>

#include "base/progress.h"
#include "base/stream.h"

namespace run {

using TProgressProc = TProgressHandler;

class TProgressStream : public TStream {
public:
  // A file of its own, opened for reading with sharing allowed and closed with the
  // progress stream.
  TProgressStream(const std::string& fileName, std::int32_t tag, TProgressProc handler);
  // A stream that stays the caller's.
  TProgressStream(TStream& source, std::int32_t tag, TProgressProc handler);

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  // A file of its own is only read: its size is the one it had when opened.
  std::int64_t Size() override { return Owned ? Total : Source.Size(); }
  std::int64_t CopyInto(THandleStream& dest, std::int64_t count) override;

private:
  static constexpr std::int64_t ReportStep = 2000;

  void Moved(std::int64_t count);
  // Brings a file of its own to Pos before the system copies from its position.
  bool Placed();

  std::unique_ptr<TFileStream> Owned;
  TStream& Source;
  TProgressProc Handler;
  std::int32_t Tag;
  std::int64_t Total;
  std::int64_t LastReported = 0;
  // The source's position as moved through this stream: a file of its own moves
  // through nothing else, so its position needs no asking.
  std::int64_t Pos = 0;
  // A file of its own is read at Pos without moving the file's position, which is
  // here: a look at its first bytes and the seek back (is it framed?) cost one call.
  std::int64_t FilePos = 0;
};

} // namespace run
