// Running the codec on strings, with a read procedure that can hand out its input
// in small pieces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "compress/pkware.h"

namespace run::test {

struct TCodecRun {
  int Result = -1;
  std::string Output;
  int Writes = 0;
};

// Reads Data at most Piece bytes at a time, collects the output in Run.
struct TStringIo {
  const std::string& Data;
  std::size_t Piece;
  TCodecRun& Run;
  std::size_t Pos = 0;

  static std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
    auto& io = *static_cast<TStringIo*>(self);
    const std::size_t n = std::min({static_cast<std::size_t>(size), io.Piece, io.Data.size() - io.Pos});
    std::memcpy(buffer, io.Data.data() + io.Pos, n);
    io.Pos += n;
    return static_cast<std::uint32_t>(n);
  }
  static void Write(const char* buffer, std::uint32_t size, void* self) {
    auto& io = *static_cast<TStringIo*>(self);
    io.Run.Output.append(buffer, size);
    ++io.Run.Writes;
  }
};

// In a zeroed work area of its own unless given one.
inline TCodecRun ImplodeString(const std::string& input, int dictSize, int mode = pk_Binary,
                               std::size_t piece = SIZE_MAX, unsigned char* workArea = nullptr) {
  TCodecRun run;
  TStringIo io{input, piece, run};
  std::unique_ptr<unsigned char[]> own;
  if (!workArea) workArea = (own = std::make_unique<unsigned char[]>(ImplodeWorkSize)).get();
  run.Result = Implode(TStringIo::Read, TStringIo::Write, workArea, &io, mode, dictSize);
  return run;
}

inline TCodecRun ExplodeString(const std::string& input, std::size_t piece = SIZE_MAX) {
  TCodecRun run;
  TStringIo io{input, piece, run};
  auto work = std::make_unique<unsigned char[]>(ExplodeWorkSize);
  run.Result = Explode(TStringIo::Read, TStringIo::Write, work.get(), &io);
  return run;
}

inline std::string Hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", c);
    s += buf;
  }
  return s;
}

inline std::string RandomBytes(std::size_t size, unsigned alphabet, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng() % alphabet);
  return s;
}

} // namespace run::test
