#include "reference_implode.h"

#include <algorithm>
#include <cstdint>

#include "compress/pkware_codes.h"

namespace run::test {
namespace {

using namespace pkcodes;

struct TBitSink {
  std::string Bytes;
  unsigned Count = 0;
  void Put(std::uint32_t value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i, ++Count) {
      if (Count % 8 == 0) Bytes.push_back(0);
      if (value >> i & 1) Bytes.back() = static_cast<char>(Bytes.back() | 1 << (Count % 8));
    }
  }
};

struct TFound {
  std::size_t Length = 0;
  std::size_t Distance = 0;
};

// Longest earlier match within the window, at most cap bytes, nearest among equals.
TFound Longest(const std::string& s, std::size_t pos, std::size_t window) {
  const std::size_t cap = std::min<std::size_t>(MaxImplodeLength, s.size() - pos);
  TFound best;
  for (std::size_t d = 1; d <= window && d <= pos; ++d) {
    std::size_t n = 0;
    while (n < cap && s[pos - d + n] == s[pos + n]) ++n;
    if (n > best.Length) best = {n, d};
  }
  return best;
}

} // namespace

std::string ReferenceImplode(const std::string& input, int dictSize) {
  const unsigned dictBits = dictSize == 1024 ? 4 : dictSize == 2048 ? 5 : 6;
  TBitSink out;
  out.Put(0, 8);
  out.Put(dictBits, 8);
  auto literal = [&](std::size_t pos) { out.Put(static_cast<unsigned char>(input[pos]) << 1, 9); };
  std::size_t pos = 0;
  while (pos < input.size()) {
    const TFound m = Longest(input, pos, static_cast<std::size_t>(dictSize));
    if (m.Length < 2 || (m.Length == 2 && m.Distance > 256)) {
      literal(pos++);
      continue;
    }
    if (m.Length <= 7) {
      const TFound next = Longest(input, pos + 1, static_cast<std::size_t>(dictSize));
      if (next.Length > m.Length && !(next.Length == m.Length + 1 && m.Distance <= 129)) {
        literal(pos++);
        continue;
      }
    }
    // Flag, length code and extra bits; then the distance code and its low bits.
    const unsigned value = static_cast<unsigned>(m.Length - 2);
    unsigned index = 15;
    while (LengthBase[index] > value) --index;
    out.Put(1, 1);
    out.Put(LengthCode[index], LengthBits[index]);
    out.Put(value - LengthBase[index], LengthExtra[index]);
    const unsigned lowBits = m.Length == 2 ? 2 : dictBits;
    const std::size_t distance = m.Distance - 1;
    out.Put(DistCode[distance >> lowBits], DistBits[distance >> lowBits]);
    out.Put(static_cast<std::uint32_t>(distance & ((1u << lowBits) - 1)), lowBits);
    pos += m.Length;
  }
  out.Put(1, 1);
  out.Put(LengthCode[15], LengthBits[15]);
  out.Put(0xFF, 8);
  return out.Bytes;
}

} // namespace run::test
