// Input and output files of the command-line tools: "-" for standard input or
// output, and outputs that appear only when complete.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/stream.h"

namespace run {

// Standard input or output as a stream that can only be read or written in order.
class TStdStream : public TStream {
public:
  explicit TStdStream(std::FILE* file) : File(file) {}
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  // Only the current position can be asked for.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

private:
  std::FILE* File;
  std::int64_t Pos = 0;
};

// The file at path, or standard input for "-"; standard input is read whole into
// memory when the caller needs its size or seeks in it.
std::unique_ptr<TStream> OpenToolInput(const std::string& path, bool needsSize);

// Runs write with the output stream: standard output for "-", else a temporary file
// beside path that is renamed to path only when write returned, so that a failed
// command leaves no output behind and does not touch an older one.
void WriteToolOutput(const std::string& path, const std::function<void(TStream&)>& write);

} // namespace run
