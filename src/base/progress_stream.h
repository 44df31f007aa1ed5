// A reading stream that reports its progress: every time its position has moved on
// by 2000 bytes or more since the last report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/progress.h"
#include "base/stream.h"

namespace run {

class TProgressStream : public TStream {
public:
  // Over a file it opens itself for reading, sharing allowed (and closes with itself).
  TProgressStream(const std::string& fileName, std::int32_t tag, TProgressHandler handler);
  // Over a stream it does not own.
  TProgressStream(TStream& source, std::int32_t tag, TProgressHandler handler);

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override { return Source->Write(buffer, count); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override { return Source->Seek(offset, origin); }
  std::int64_t Size() override { return Source->Size(); }

private:
  std::unique_ptr<TStream> Owned;
  TStream* Source;
  std::int32_t Tag;
  TProgressHandler Handler;
  std::int64_t Total;
  std::int64_t LastReported = 0;
};

} // namespace run
