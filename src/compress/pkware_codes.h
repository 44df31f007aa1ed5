// The fixed prefix codes of the implode format and the tables derived from them,
// shared by the compressor and the decompressor. Codes are sent least significant
// bit first, so a code of n bits is matched against the low n bits of the bit buffer.
#pragma once

#include <array>
#include <cstdint>

namespace run::pkcodes {

// Repetition lengths: a code picks an index, extra bits are added to its base.
inline constexpr std::array<std::uint8_t, 16> LengthBits = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr std::array<std::uint8_t, 16> LengthCode = {0x05, 0x03, 0x01, 0x06, 0x0A, 0x02, 0x0C, 0x14,
                                                            0x04, 0x18, 0x08, 0x30, 0x10, 0x20, 0x40, 0x00};
inline constexpr std::array<std::uint8_t, 16> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr std::array<std::uint16_t, 16> LengthBase = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};

// High part of a distance.
inline constexpr std::array<std::uint8_t, 64> DistBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
inline constexpr std::array<std::uint8_t, 64> DistCode = {
    0x03, 0x0D, 0x05, 0x19, 0x09, 0x11, 0x01, 0x3E, 0x1E, 0x2E, 0x0E, 0x36, 0x16, 0x26, 0x06, 0x3A,
    0x1A, 0x2A, 0x0A, 0x32, 0x12, 0x22, 0x42, 0x02, 0x7C, 0x3C, 0x5C, 0x1C, 0x6C, 0x2C, 0x4C, 0x0C,
    0x74, 0x34, 0x54, 0x14, 0x64, 0x24, 0x44, 0x04, 0x78, 0x38, 0x58, 0x18, 0x68, 0x28, 0x48, 0x08,
    0xF0, 0x70, 0xB0, 0x30, 0xD0, 0x50, 0x90, 0x10, 0xE0, 0x60, 0xA0, 0x20, 0xC0, 0x40, 0x80, 0x00};

inline constexpr unsigned EndValue = 517;         // length value of the end-of-stream token
inline constexpr unsigned MinRepeat = 2;          // a length value v copies v + 2 bytes
inline constexpr unsigned MaxImplodeLength = 516; // the compressor never sends longer repetitions
inline constexpr unsigned ShortRepeatLowBits = 2; // distance bits below the code for 2-byte repetitions

// Dictionary size code of the header: 4, 5 or 6 low distance bits.
inline constexpr unsigned MinDictCode = 4;
inline constexpr unsigned MaxDictCode = 6;

struct TDecodeEntry {
  std::uint8_t Symbol; // length index or distance high part
  std::uint8_t Bits;   // code length
};

template <std::size_t Symbols, std::size_t IndexBits>
constexpr std::array<TDecodeEntry, std::size_t{1} << IndexBits> MakeDecodeTable(
    const std::array<std::uint8_t, Symbols>& bits, const std::array<std::uint8_t, Symbols>& codes) {
  std::array<TDecodeEntry, std::size_t{1} << IndexBits> table{};
  for (std::size_t symbol = 0; symbol < Symbols; ++symbol)
    for (std::size_t fill = codes[symbol]; fill < table.size(); fill += std::size_t{1} << bits[symbol])
      table[fill] = {static_cast<std::uint8_t>(symbol), bits[symbol]};
  return table;
}

// Indexed by the next 7 (length) or 8 (distance) bits of the stream.
inline constexpr auto LengthDecode = MakeDecodeTable<16, 7>(LengthBits, LengthCode);
inline constexpr auto DistDecode = MakeDecodeTable<64, 8>(DistBits, DistCode);

// Each code must decode to its own symbol, which fails if the tables above are not
// prefix-free.
template <std::size_t Symbols, class Table>
constexpr bool DecodesToItself(const std::array<std::uint8_t, Symbols>& bits,
                               const std::array<std::uint8_t, Symbols>& codes, const Table& table) {
  for (std::size_t symbol = 0; symbol < Symbols; ++symbol)
    if (table[codes[symbol]].Symbol != symbol || table[codes[symbol]].Bits != bits[symbol]) return false;
  return true;
}
static_assert(DecodesToItself(LengthBits, LengthCode, LengthDecode));
static_assert(DecodesToItself(DistBits, DistCode, DistDecode));

// What the decoder needs to read a repetition's length, indexed by the next 8 bits
// of the stream (the repetition flag, set, and the length code's bits): the bits of
// flag, code and extra bits together, where the extra bits start, how many there
// are, and the base they are added to.
struct TLengthEntry {
  std::uint8_t Bits;
  std::uint8_t ExtraShift;
  std::uint8_t ExtraBits;
  std::uint16_t Base;
};

constexpr std::array<TLengthEntry, 256> MakeLengthTable() {
  std::array<TLengthEntry, 256> table{};
  for (std::size_t i = 1; i < table.size(); i += 2) {
    const TDecodeEntry e = LengthDecode[i >> 1];
    const std::uint8_t extra = LengthExtra[e.Symbol];
    table[i] = {static_cast<std::uint8_t>(1 + e.Bits + extra), static_cast<std::uint8_t>(1 + e.Bits), extra,
                LengthBase[e.Symbol]};
  }
  return table;
}

inline constexpr auto LengthTable = MakeLengthTable();

// The repetition flag, length code and extra bits of every length value, as one field.
struct TEncodeEntry {
  std::uint32_t Code;
  std::uint8_t Bits;
};

constexpr std::array<TEncodeEntry, EndValue + 1> MakeLengthEncodeTable() {
  std::array<TEncodeEntry, EndValue + 1> table{};
  for (unsigned value = 0; value <= EndValue; ++value) {
    unsigned index = 15;
    while (LengthBase[index] > value) --index;
    const unsigned extra = value - LengthBase[index];
    table[value] = {1u | LengthCode[index] << 1 | extra << (1 + LengthBits[index]),
                    static_cast<std::uint8_t>(1 + LengthBits[index] + LengthExtra[index])};
  }
  return table;
}

inline constexpr auto LengthEncode = MakeLengthEncodeTable();

} // namespace run::pkcodes
