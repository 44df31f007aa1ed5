// A file opened by name for reading that reports after every read.
#pragma once

#include <cstdint>
#include <string>

#include "base/progress.h"
#include "base/stream.h"

namespace run {

class TReadEventFileStream : public TFileStream {
public:
  // Opens the file for reading, denying other readers; the size is taken now.
  TReadEventFileStream(const std::string& fileName, std::int32_t tag, const TProgressHandler& handler);
  // Reports (position after the read, size, tag) after every read.
  std::int32_t Read(void* buffer, std::int32_t count) override;

private:
  TProgressHandler Handler;
  std::int32_t Tag;
  std::int64_t FileSize;
};

} // namespace run
