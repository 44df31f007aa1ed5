/*
 * Implements the reference compressor. ReferenceImplode walks the input left to right, asks
 * Longest for the longest, nearest earlier match at each position, and chooses a literal or a
 * repeat for TTokenWriter to encode. Longest tries every distance up to the window, so it is slow
 * but direct. TTokenWriter writes a header byte 0 and the dictionary bits, then packs each token
 * least significant bit first, and End adds the end-of-stream token.
 */
#include "reference_implode.h"

#include <algorithm>
#include <cstdint>

#include "compress/pkware_codes.h"

namespace run::test {
namespace {

using namespace pkcodes;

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

TTokenWriter::TTokenWriter(unsigned dictBits) : DictBits(dictBits) {
  Put(0, 8);
  Put(dictBits, 8);
}

void TTokenWriter::Put(std::uint32_t value, unsigned bits) {
  for (unsigned i = 0; i < bits; ++i, ++Count) {
    // A new zero byte starts every eighth bit, and bit i of value lands at bit Count % 8, so
    // values are written least significant bit first across byte boundaries.
    if (Count % 8 == 0) Bytes.push_back(0);
    if (value >> i & 1) Bytes.back() = static_cast<char>(Bytes.back() | 1 << (Count % 8));
  }
}

// A literal is nine bits: a 0 flag and then the byte, both given by shifting the byte left by one.
void TTokenWriter::Literal(unsigned char byte) { Put(static_cast<std::uint32_t>(byte) << 1, 9); }

void TTokenWriter::Repeat(std::size_t length, std::size_t distance) {
  // Flag, length code and extra bits; then the distance code and its low bits.
  const unsigned value = static_cast<unsigned>(length - 2);
  unsigned index = 15;
  while (LengthBase[index] > value) --index;
  Put(1, 1);
  Put(LengthCode[index], LengthBits[index]);
  Put(value - LengthBase[index], LengthExtra[index]);
  // Two-byte repeats keep 2 low distance bits, longer ones DictBits; distance 300 with DictBits 6
  // gives code 299, high part 299 >> 6 = 4 and low part 299 & 63 = 43.
  const unsigned lowBits = length == 2 ? 2 : DictBits;
  const std::size_t code = distance - 1;
  Put(DistCode[code >> lowBits], DistBits[code >> lowBits]);
  Put(static_cast<std::uint32_t>(code & ((1u << lowBits) - 1)), lowBits);
}

std::string TTokenWriter::End() {
  Put(1, 1);
  // The end token is a repeat flag with length class 15 followed by 8 one bits.
  Put(LengthCode[15], LengthBits[15]);
  Put(0xFF, 8);
  return Bytes;
}

std::string ReferenceImplode(const std::string& input, int dictSize) {
  TTokenWriter out(dictSize == 1024 ? 4 : dictSize == 2048 ? 5 : 6);
  std::size_t pos = 0;
  while (pos < input.size()) {
    const TFound m = Longest(input, pos, static_cast<std::size_t>(dictSize));
    // Too short a match, or a 2-byte match farther than a length-2 repeat reaches, goes out as a
    // literal.
    if (m.Length < 2 || (m.Length == 2 && m.Distance > 256)) {
      out.Literal(static_cast<unsigned char>(input[pos++]));
      continue;
    }
    if (m.Length <= 7) {
      const TFound next = Longest(input, pos + 1, static_cast<std::size_t>(dictSize));
      // For short matches, if the match at pos + 1 is longer the byte goes out as a literal,
      // except when it is longer by exactly one and the current distance is at most 129, where the
      // current match is kept.
      if (next.Length > m.Length && !(next.Length == m.Length + 1 && m.Distance <= 129)) {
        out.Literal(static_cast<unsigned char>(input[pos++]));
        continue;
      }
    }
    out.Repeat(m.Length, m.Distance);
    pos += m.Length;
  }
  return out.End();
}

} // namespace run::test
