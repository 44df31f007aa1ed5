// Framed data: a file or embedded block stored either plain or as the marker
// 2C 91 4A E3 followed by an implode stream. Readers never need to know which.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"

namespace run {

inline constexpr unsigned char PackedMarker[4] = {0x2C, 0x91, 0x4A, 0xE3};
// Data of this many bytes or fewer is always stored plain.
inline constexpr std::int64_t PackThreshold = 1000;

// Whether the marker stands at the stream's position: if so the stream is left after
// it, otherwise where it was. Streams with 3 bytes or fewer left are plain.
bool IsPacked(TStream& stream);
// Frames source (from its position) into dest when its whole size is above 1000
// bytes, else copies it.
void PackStream(TStream& source, TStream& dest);
// PackStream from one file into a created (or emptied) one.
void PackFile(const std::string& fromPath, const std::string& toPath);

// Reads framed or plain data as plain bytes: framed data is unpacked into memory on
// opening, plain data is read straight through. Owns its inner stream.
class TVirtStream : public TStream {
public:
  // Raises "PKWareError "%s"" for damaged framed data.
  explicit TVirtStream(std::unique_ptr<TStream> stream);
  std::int32_t Read(void* buffer, std::int32_t count) override { return Inner->Read(buffer, count); }
  std::int32_t Write(const void* buffer, std::int32_t count) override { return Inner->Write(buffer, count); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override { return Inner->Seek(offset, origin); }

private:
  std::unique_ptr<TStream> Inner;
};

std::unique_ptr<TVirtStream> OpenPacked(std::unique_ptr<TStream> stream);
std::unique_ptr<TVirtStream> OpenPackedFile(const std::string& path);

} // namespace run
