// Little-endian fields of region files; a short read raises the stream's read error.
#pragma once

#include <cstdint>
#include <string>

#include "base/stream.h"

namespace run::region_file {

inline std::uint16_t ReadUInt16(TStream &stream) {
  unsigned char b[2];
  stream.ReadBuffer(b, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::int16_t ReadInt16(TStream &stream) { return static_cast<std::int16_t>(ReadUInt16(stream)); }

// A 16-bit length, then that many bytes.
inline std::string ReadString(TStream &stream) {
  std::string text(ReadUInt16(stream), '\0');
  stream.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  return text;
}

} // namespace run::region_file
