// The compressor's parse: a greedy parse with one position of look-ahead for short
// matches, over exact longest matches (match_finder.h), written as binary-mode
// tokens. Implode runs it over a whole stream; the parallel implode runs it over
// pieces of a stream, each started at a cut with the bytes before the cut as history.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "compress/match_finder.h"
#include "compress/pkware.h"
#include "compress/pkware_codes.h"

namespace run::implode {

// Tokens are stored as little-endian words of the bit stream.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint32_t InputBlock = 4096;
inline constexpr std::uint32_t OutputBlock = 2048;

struct TImplodeWork {
  TMatchFinder Finder;
  unsigned char Output[OutputBlock + 8]; // word stores may pass the block end before it is written
};
static_assert(sizeof(TImplodeWork) <= ImplodeWorkSize);
static_assert(alignof(TImplodeWork) <= alignof(std::max_align_t));

// The dictionary size code of the header (4, 5 or 6) for 1024, 2048 or 4096 bytes; 0
// for any other size.
inline unsigned DictBitsOf(int dictSize) {
  return dictSize == 1024 || dictSize == 2048 || dictSize == 4096
             ? static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(dictSize))) - 6
             : 0;
}

// A stop test that never stops: the parse runs to the end of the input.
struct TParseToEnd {
  bool operator()(std::uint64_t, std::uint64_t) const { return false; }
};

class TImploder {
public:
  TImploder(TPKReadProc read, TPKWriteProc write, TImplodeWork& work, void* userData, unsigned dictBits)
      : ReadProc(read), WriteProc(write), UserData(userData), Finder(work.Finder), Output(work.Output),
        DictBits(dictBits) {
    Finder.Reset(1u << (DictBits + 6));
  }

  void PutHeader() {
    Put(pk_Binary, 8);
    Put(DictBits, 8);
  }

  // The first history bytes the read procedure gives are only looked back at: the
  // parse begins after them, at input offset first + history (the parse inserts them).
  void SkipHistory(std::uint64_t first, std::uint32_t history) {
    Base = first;
    Pos = FillLookahead(Origin + history);
  }

  // Parses until the input ends or stop(offset, bit) says so at a token boundary:
  // offset counts input bytes from the stream's first one, bit the output bits so far.
  template <class TStop> void Parse(TStop&& stop) {
    std::uint32_t pos = Pos;
    // Kept here: the stores of the parse would make the compiler reload them.
    std::uint32_t end = Finder.End();
    std::uint32_t inserted = Finder.Inserted();
    for (;;) {
      if (pos + Lookahead > end && !InputEnded) {
        pos = FillLookahead(pos);
        end = Finder.End();
        inserted = Finder.Inserted();
      }
      if (pos >= end || stop(Base + (pos - Origin), OutputBits())) break;
      // This position and the next one (the look-ahead's) are searched.
      if (pos + 2 > inserted) inserted = Finder.InsertBeyond(pos, InputEnded);
      const TMatch match = Finder.Find(pos, Cap(pos, end));
      if (!Usable(match)) {
        Literal(pos++);
        continue;
      }
      if (match.Length <= LazyMaxLength) {
        // The next position wins with a longer match, unless it is just one byte
        // longer and this one is near.
        const std::uint32_t wins = match.Length + (match.Distance <= LazyKeepDistance ? 2 : 1);
        if (wins <= Cap(pos + 1, end) && Finder.HasMatch(pos + 1, wins)) {
          Literal(pos++);
          continue;
        }
      }
      Repetition(match);
      pos += match.Length;
    }
    Pos = pos;
  }

  // Input offset where the parse stands: a token boundary.
  std::uint64_t Offset() const { return Base + (Pos - Origin); }
  std::uint64_t OutputBits() const { return (Written + Used) * 8 + BitCount; }

  void PutEndToken() {
    Put(pkcodes::LengthEncode[pkcodes::EndValue].Code, pkcodes::LengthEncode[pkcodes::EndValue].Bits);
  }

  // Writes the pending bits (fewer than 8: Put writes every whole byte), padded with
  // zero bits, and the rest of the block.
  void Flush() {
    if (BitCount > 0) Output[Used++] = static_cast<unsigned char>(Bits);
    Bits = 0;
    BitCount = 0;
    if (Used > 0) WriteBlock(Used);
  }

private:
  static constexpr std::uint32_t LazyMaxLength = 7;     // longer matches are taken without look-ahead
  static constexpr std::uint32_t ShortMatchReach = 256; // farthest distance of a 2-byte repetition
  static constexpr std::uint32_t LazyKeepDistance =
      129; // a match this near beats one a byte longer at the next position
  static_assert(MaxMatch == pkcodes::MaxImplodeLength);

  TPKReadProc ReadProc;
  TPKWriteProc WriteProc;
  void* UserData;
  TMatchFinder& Finder;
  unsigned char* Output;
  unsigned DictBits;
  bool InputEnded = false;
  std::uint32_t Pos = Origin;
  std::uint64_t Base = 0; // input offset of window position Origin
  std::uint64_t Bits = 0; // pending bits, first one at bit 0
  unsigned BitCount = 0;
  std::uint32_t Used = 0;    // bytes in Output
  std::uint64_t Written = 0; // bytes given to the write procedure

  // The longest match at pos that the input allows, with end where the input ends so far.
  static std::uint32_t Cap(std::uint32_t pos, std::uint32_t end) { return std::min(pkcodes::MaxImplodeLength, end - pos); }

  static bool Usable(const TMatch& m) {
    return m.Length > pkcodes::MinRepeat || (m.Length == pkcodes::MinRepeat && m.Distance <= ShortMatchReach);
  }

  // Reads blocks until the look-ahead is there or the input ends; returns pos
  // moved along with the window.
  std::uint32_t FillLookahead(std::uint32_t pos) {
    while (!InputEnded && Finder.End() < pos + Lookahead) {
      if (!Finder.HasRoom(InputBlock)) {
        const std::uint32_t shift = Finder.Slide(pos);
        pos -= shift;
        Base += shift;
      }
      std::uint32_t got = 0;
      while (got < InputBlock) {
        const std::uint32_t n =
            ReadProc(reinterpret_cast<char*>(Finder.At(Finder.End() + got)), InputBlock - got, UserData);
        if (n == 0) {
          InputEnded = true;
          break;
        }
        got += std::min(n, InputBlock - got);
      }
      Finder.SetEnd(Finder.End() + got);
      std::memset(Finder.At(Finder.End()), 0, Slack);
    }
    return pos;
  }

  void Literal(std::uint32_t pos) { Put(std::uint32_t{*Finder.At(pos)} << 1, 9); }

  // The length field (at most 16 bits) and the distance field (at most 14) in one put.
  void Repetition(const TMatch& m) {
    const pkcodes::TEncodeEntry& length = pkcodes::LengthEncode[m.Length - pkcodes::MinRepeat];
    const std::uint32_t distance = m.Distance - 1;
    const unsigned lowBits = m.Length == pkcodes::MinRepeat ? pkcodes::ShortRepeatLowBits : DictBits;
    const std::uint32_t high = distance >> lowBits;
    const std::uint32_t distanceField = pkcodes::DistCode[high] | (distance & ((1u << lowBits) - 1))
                                                                      << pkcodes::DistBits[high];
    Put(length.Code | distanceField << length.Bits, length.Bits + pkcodes::DistBits[high] + lowBits);
  }

  // Stores the whole bytes of the pending bits at every put, without a branch on
  // their count: that branch goes either way at random.
  void Put(std::uint32_t code, unsigned count) {
    Bits |= std::uint64_t{code} << BitCount;
    BitCount += count;
    std::memcpy(Output + Used, &Bits, 8);
    const unsigned whole = BitCount / 8;
    Used += whole;
    Bits >>= 8 * whole; // BitCount stays below 7 + 32
    BitCount %= 8;
    if (Used >= OutputBlock) {
      const std::uint32_t over = Used - OutputBlock;
      WriteBlock(OutputBlock);
      std::memmove(Output, Output + OutputBlock, over);
      Used = over;
    }
  }

  void WriteBlock(std::uint32_t size) {
    WriteProc(reinterpret_cast<const char*>(Output), size, UserData);
    Written += size;
    Used = 0;
  }
};

} // namespace run::implode
