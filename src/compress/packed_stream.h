// Framed data: the marker 2C 91 4A E3 followed by an implode stream. Writers frame
// data longer than 1000 bytes; readers open plain and framed data alike through
// TVirtStream.
#pragma once

#include <memory>
#include <string>

#include "base/stream.h"

namespace run {

inline constexpr unsigned char PackedMarker[4] = {0x2C, 0x91, 0x4A, 0xE3};
inline constexpr std::int64_t PackThreshold = 1000; // larger sources are framed

// Whether the marker follows the current position. If so the stream is left after
// it; otherwise where it was.
bool IsPacked(TStream& stream);

// Frames the source from its current position when its whole size is over 1000
// bytes, else copies it plain.
void PackStream(TStream& source, TStream& dest);
void PackFile(const std::string& fromPath, const std::string& toPath);

class TExplodeReader;

// Reads plain or framed data from the given stream's current position on. Plain
// data is read from the given stream itself. Framed data is unpacked as it is read,
// in bounded memory; only a reader that seeks, or asks for the size, has it unpacked
// into memory whole (from the given stream again, which must then be seekable).
// Damaged framed data raises EPKWareError when it is read (an empty or damaged
// header already when opening).
class TVirtStream : public TStream {
public:
  explicit TVirtStream(std::unique_ptr<TStream> stream);
  ~TVirtStream() override;

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;

  // Copies everything from the current position on to dest, raising as
  // ReadBuffer/WriteBuffer do; framed data is unpacked on the way.
  std::int64_t CopyTo(TStream& dest);

private:
  // Unpacks the framed data whole into memory, keeping the position.
  void UnpackWhole();

  std::unique_ptr<TStream> Inner;
  std::unique_ptr<TExplodeReader> Exploding; // framed data not yet in memory
  std::int64_t DataStart = 0;                // of the implode stream in Inner
};

std::unique_ptr<TVirtStream> OpenPacked(std::unique_ptr<TStream> stream);
std::unique_ptr<TVirtStream> OpenPackedFile(const std::string& path);

} // namespace run
