// Input and output of the codec's one-call interface held in memory, for the fuzz
// targets that implode or explode whole inputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

struct TBuffer {
  const char* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  std::string Out;
};

inline std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
  auto& b = *static_cast<TBuffer*>(self);
  const std::size_t n = std::min(static_cast<std::size_t>(size), b.Size - b.Pos);
  std::memcpy(buffer, b.Data + b.Pos, n);
  b.Pos += n;
  return static_cast<std::uint32_t>(n);
}

inline void Write(const char* buffer, std::uint32_t size, void* self) {
  static_cast<TBuffer*>(self)->Out.append(buffer, size);
}

} // namespace fuzz
