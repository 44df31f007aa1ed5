// Implode: a greedy parse with one position of look-ahead for short matches, over
// exact longest matches (match_finder.h), written as binary-mode tokens.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "compress/match_finder.h"
#include "compress/pkware.h"
#include "compress/pkware_codes.h"

namespace run {
namespace {

using namespace pkcodes;
using implode::TMatch;
using implode::TMatchFinder;

// Tokens are stored as little-endian words of the bit stream.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint32_t InputBlock = 4096;
constexpr std::uint32_t OutputBlock = 2048;
constexpr std::uint32_t LazyMaxLength = 7;      // longer matches are taken without look-ahead
constexpr std::uint32_t ShortMatchReach = 256;  // farthest distance of a 2-byte repetition
constexpr std::uint32_t LazyKeepDistance = 129; // a match this near beats one a byte longer at the next position
static_assert(implode::MaxMatch == MaxImplodeLength);

struct TImplodeWork {
  TMatchFinder Finder;
  unsigned char Output[OutputBlock + 4]; // word stores may pass the block end before it is written
};
static_assert(sizeof(TImplodeWork) <= ImplodeWorkSize);
static_assert(alignof(TImplodeWork) <= alignof(std::max_align_t));

class TImploder {
public:
  TImploder(TPKReadProc read, TPKWriteProc write, TImplodeWork& work, void* userData, unsigned dictBits)
      : ReadProc(read), WriteProc(write), UserData(userData), Finder(work.Finder), Output(work.Output),
        DictBits(dictBits) {}

  void Run() {
    Output[0] = pk_Binary;
    Output[1] = static_cast<unsigned char>(DictBits);
    Used = 2;
    Finder.Reset(1u << (DictBits + 6));
    Parse();
    Put(LengthEncode[EndValue].Code, LengthEncode[EndValue].Bits);
    FlushBits();
  }

private:
  TPKReadProc ReadProc;
  TPKWriteProc WriteProc;
  void* UserData;
  TMatchFinder& Finder;
  unsigned char* Output;
  unsigned DictBits;
  bool InputEnded = false;
  std::uint64_t Bits = 0; // pending bits, first one at bit 0
  unsigned BitCount = 0;
  std::uint32_t Used = 0; // bytes in Output

  void Parse() {
    std::uint32_t pos = implode::Origin;
    for (;;) {
      pos = FillLookahead(pos);
      if (pos >= Finder.End()) return;
      const TMatch match = Finder.Find(pos, Cap(pos));
      if (!Usable(match)) {
        Literal(pos);
        Finder.Insert(pos++);
        continue;
      }
      Finder.Insert(pos);
      if (match.Length <= LazyMaxLength) {
        // The next position wins with a longer match, unless it is just one byte
        // longer and this one is near.
        const std::uint32_t wins = match.Length + (match.Distance <= LazyKeepDistance ? 2 : 1);
        if (wins <= Cap(pos + 1) && Finder.HasMatch(pos + 1, wins)) {
          Literal(pos++);
          continue;
        }
      }
      Repetition(match);
      Finder.InsertRange(pos + 1, pos + match.Length);
      pos += match.Length;
    }
  }

  std::uint32_t Cap(std::uint32_t pos) const { return std::min(MaxImplodeLength, Finder.End() - pos); }

  static bool Usable(const TMatch& m) {
    return m.Length > MinRepeat || (m.Length == MinRepeat && m.Distance <= ShortMatchReach);
  }

  // Reads blocks until the look-ahead is there or the input ends; returns pos
  // moved along with the window.
  std::uint32_t FillLookahead(std::uint32_t pos) {
    while (!InputEnded && Finder.End() - pos < implode::Lookahead) {
      if (!Finder.HasRoom(InputBlock)) pos -= Finder.Slide(pos);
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
      std::memset(Finder.At(Finder.End()), 0, implode::Slack);
    }
    return pos;
  }

  void Literal(std::uint32_t pos) { Put(std::uint32_t{*Finder.At(pos)} << 1, 9); }

  void Repetition(const TMatch& m) {
    const TEncodeEntry& length = LengthEncode[m.Length - MinRepeat];
    Put(length.Code, length.Bits);
    const std::uint32_t distance = m.Distance - 1;
    const unsigned lowBits = m.Length == MinRepeat ? ShortRepeatLowBits : DictBits;
    const std::uint32_t high = distance >> lowBits;
    Put(DistCode[high] | (distance & ((1u << lowBits) - 1)) << DistBits[high], DistBits[high] + lowBits);
  }

  void Put(std::uint32_t code, unsigned count) {
    Bits |= std::uint64_t{code} << BitCount;
    BitCount += count;
    if (BitCount < 32) return;
    std::memcpy(Output + Used, &Bits, 4);
    Used += 4;
    Bits >>= 32;
    BitCount -= 32;
    if (Used >= OutputBlock) {
      WriteProc(reinterpret_cast<const char*>(Output), OutputBlock, UserData);
      Used -= OutputBlock;
      std::memmove(Output, Output + OutputBlock, Used);
    }
  }

  // Writes the pending bits, the last byte padded with zero bits, and the rest of the block.
  void FlushBits() {
    for (; BitCount > 0; BitCount -= std::min(BitCount, 8u), Bits >>= 8) {
      Output[Used++] = static_cast<unsigned char>(Bits);
      if (Used == OutputBlock) {
        WriteProc(reinterpret_cast<const char*>(Output), OutputBlock, UserData);
        Used = 0;
      }
    }
    if (Used > 0) WriteProc(reinterpret_cast<const char*>(Output), Used, UserData);
  }
};

} // namespace

int Implode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData, int mode, int dictSize) {
  if (dictSize != 1024 && dictSize != 2048 && dictSize != 4096) return pk_InvalidDictSize;
  // Binary mode only: the ASCII literal code table is not available to write with.
  if (mode != pk_Binary) return pk_InvalidMode;
  auto* work = new (workArea) TImplodeWork;
  TImploder(readProc, writeProc, *work, userData, static_cast<unsigned>(std::countr_zero(unsigned(dictSize)) - 6))
      .Run();
  return pk_NoError;
}

} // namespace run
