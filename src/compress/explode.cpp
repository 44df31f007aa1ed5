// Explode: decodes an implode stream token by token from a 64-bit bit buffer. Each
// token needs at most 30 bits, so while the buffer holds 32 bits or more a token is
// decoded without per-field checks; only at the end of the input does the decoder
// check every field, which is where a truncated stream is noticed.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "compress/pkware.h"
#include "compress/pkware_codes.h"

namespace run {
namespace {

using namespace pkcodes;

constexpr std::uint32_t InputBlock = 2048;
constexpr std::uint32_t History = 4096;         // output kept for repetitions to copy from
constexpr std::uint32_t BlockSize = 4096;       // output handed out at a time
// History and two blocks: a block is handed out where it was decoded, and only
// after the second is the last block moved to the front as the history.
constexpr std::uint32_t OutputEnd = History + 2 * BlockSize;
constexpr std::uint32_t CopySlack = 48;         // chunk copies may store this far past a repetition
constexpr unsigned SafeTokenBits = 32;          // covers the longest token (30 bits)

// Literals decoded together: up to six, as many as the flag bits say.
constexpr unsigned BatchLiterals = 6;
// The flag bits of six 9-bit tokens.
constexpr std::uint64_t BatchFlags = 1 | 1ull << 9 | 1ull << 18 | 1ull << 27 | 1ull << 36 | 1ull << 45;

std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v; // the bit stream is little-endian, like the hosts we build for
}

// The bytes of six literals in a row, from the 9-bit literal tokens at the start of
// bits, to bytes 0 to 5. Literal k moves down by k + 1 bits: all by 1, then the odd
// ones by 1 more, then literals 2 and 3 by 2 and literals 4 and 5 by 4. Bits outside
// the literals' bytes are left as they come.
inline std::uint64_t LiteralBytes(std::uint64_t bits) {
  std::uint64_t x = bits >> 1;
  constexpr std::uint64_t Odd = 0xFFull << 8 | 0xFFull << 26 | 0xFFull << 44;
  x ^= (x ^ x >> 1) & Odd;
  constexpr std::uint64_t Pair1 = 0xFFFFull << 16, Pair2 = 0xFFFFull << 32;
  return (x & ~(Pair1 | Pair2)) | (x >> 2 & Pair1) | (x >> 4 & Pair2);
}

// A repetition's flag, length code and length extra bits, indexed by the
// RepeatIndexBits bits of the stream after the flag. Bits is 0 where they do not
// fit (the longest lengths and the end-of-stream token).
struct TRepeatEntry {
  std::uint16_t Repeat;   // bytes to copy
  std::uint8_t Bits;      // bits of flag, code and extra bits together
  std::uint8_t ShortMask; // all ones for a 2-byte repetition, whose distance has fewer low bits
};

// 8 KB, so that the table shares the first-level cache with the output window; the
// lengths it leaves out are rare.
constexpr unsigned RepeatIndexBits = 11;

constexpr std::array<TRepeatEntry, std::size_t{1} << RepeatIndexBits> MakeRepeatTable() {
  std::array<TRepeatEntry, std::size_t{1} << RepeatIndexBits> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TLengthEntry length = LengthTable[(i << 1 | 1) & 0xFF];
    if (length.Bits > RepeatIndexBits + 1) continue;
    const unsigned value = length.Base + (((i << 1) >> length.ExtraShift) & ((1u << length.ExtraBits) - 1));
    if (value == EndValue) continue;
    table[i] = {static_cast<std::uint16_t>(value + MinRepeat), length.Bits,
                static_cast<std::uint8_t>(value == 0 ? 0xFF : 0)};
  }
  return table;
}

constexpr auto RepeatTable = MakeRepeatTable();

// Every index decodes as the length code and extra bits say, field by field, and
// only the end-of-stream token and codes longer than the index are left out.
constexpr bool RepeatTableAgrees() {
  for (std::size_t i = 0; i < RepeatTable.size(); ++i) {
    const TDecodeEntry code = LengthDecode[i & 0x7F];
    const unsigned extraBits = LengthExtra[code.Symbol];
    const unsigned bits = 1 + code.Bits + extraBits;
    const unsigned value = LengthBase[code.Symbol] + ((i >> code.Bits) & ((1u << extraBits) - 1));
    const TRepeatEntry e = RepeatTable[i];
    if (bits > RepeatIndexBits + 1 || value == EndValue) {
      if (e.Bits != 0) return false;
    } else if (e.Bits != bits || e.Repeat != value + MinRepeat || e.ShortMask != (value == 0 ? 0xFF : 0)) {
      return false;
    }
  }
  return true;
}
static_assert(RepeatTableAgrees());

// Flush: a block of output is complete and waits to be handed out.
enum class TStep { Next, Flush, End, Abort, BadData };

// Copies count bytes from distance bytes back. Byte-exact for overlapping
// repetitions, where a distance shorter than the count repeats the last distance
// bytes as a pattern. May store up to CopySlack bytes past the end.
inline void Copy(unsigned char* to, std::uint32_t distance, unsigned count) {
  const unsigned char* from = to - distance;
  unsigned char* const end = to + count;
  if (distance >= 16) {
    // Each chunk's source ends before its destination starts.
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 16);
    std::memcpy(to + 32, from + 32, 16);
    if (count > 48) {
      to += 48;
      from += 48;
      do {
        std::memcpy(to, from, 16);
        to += 16;
        from += 16;
      } while (to < end);
    }
  } else if (distance >= 8) {
    do {
      std::memcpy(to, from, 8);
      to += 8;
      from += 8;
    } while (to < end);
  } else if (distance == 1) {
    std::memset(to, *from, count);
  } else {
    // Lay down the first 8 bytes of the pattern one by one, then copy words from a
    // multiple of the distance back, which holds the same bytes.
    for (unsigned i = 0; i < 8; ++i) to[i] = from[i];
    const std::uint32_t period = distance * ((8 + distance - 1) / distance);
    for (to += 8; to < end; to += 8) std::memcpy(to, to - period, 8);
  }
}

// The input ended inside a repetition's length. Inside the extra bits of the one
// length code that carries the end-of-stream token, with every extra bit present set,
// the stream is complete: an encoder may stop there and leave the rest to padding.
inline TStep EndOfInputInLength(std::uint64_t bits, unsigned count, const TLengthEntry& length) {
  if (count < length.ExtraShift || length.Base + (1u << length.ExtraBits) - 1 != EndValue) return TStep::Abort;
  const unsigned present = count - length.ExtraShift;
  const std::uint64_t ones = (std::uint64_t{1} << present) - 1;
  return (bits >> length.ExtraShift & ones) == ones ? TStep::End : TStep::Abort;
}

// One repetition, its flag already seen set. Checked decoding verifies that every
// field is complete; unchecked decoding relies on count >= SafeTokenBits. The state
// is passed by reference so that, inlined, it stays in registers: output bytes are
// stored through an unsigned char pointer, which the compiler must assume aliases
// anything in memory.
template <bool Checked>
[[gnu::always_inline]] inline TStep DecodeRepeat(std::uint64_t& bits, unsigned& count, unsigned char*& out,
                                                 const unsigned char* historyStart, unsigned dictBits) {
  unsigned repeat;
  std::uint32_t highPart;
  unsigned lowBits;
  const TRepeatEntry entry = RepeatTable[(bits >> 1) & ((1u << RepeatIndexBits) - 1)];
  if (!Checked && entry.Bits != 0) {
    // Flag, length code and extra bits from one lookup, the distance's high part
    // from a second: no branch on the code lengths, which follow no pattern.
    repeat = entry.Repeat;
    lowBits = dictBits ^ ((dictBits ^ ShortRepeatLowBits) & entry.ShortMask);
    bits >>= entry.Bits;
    count -= entry.Bits;
    const TDecodeEntry high = DistDecode[bits & 0xFF];
    highPart = high.Symbol;
    bits >>= high.Bits;
    count -= high.Bits;
  } else {
    const TLengthEntry length = LengthTable[bits & 0xFF];
    if (Checked && count < length.Bits) return EndOfInputInLength(bits, count, length);
    const unsigned value =
        length.Base + static_cast<unsigned>((bits >> length.ExtraShift) & ((1u << length.ExtraBits) - 1));
    bits >>= length.Bits;
    count -= length.Bits;
    if (value == EndValue) return TStep::End;
    repeat = value + MinRepeat;
    const TDecodeEntry high = DistDecode[bits & 0xFF];
    if (Checked && count < high.Bits) return TStep::Abort;
    highPart = high.Symbol;
    bits >>= high.Bits;
    count -= high.Bits;
    lowBits = repeat == MinRepeat ? ShortRepeatLowBits : dictBits;
  }
  if (Checked && count < lowBits) return TStep::Abort;
  const std::uint32_t distance =
      ((highPart << lowBits) | static_cast<std::uint32_t>(bits & ((1u << lowBits) - 1))) + 1;
  bits >>= lowBits;
  count -= lowBits;
  if (distance > static_cast<std::uint32_t>(out - historyStart)) return TStep::Abort; // before the first byte
  Copy(out, distance, repeat);
  out += repeat;
  return TStep::Next;
}

// One token of either kind, as DecodeRepeat for the state and the checks.
template <bool Checked>
[[gnu::always_inline]] inline TStep DecodeToken(std::uint64_t& bits, unsigned& count, unsigned char*& out,
                                                const unsigned char* historyStart, bool ascii, unsigned dictBits) {
  if (Checked && count < 1) return TStep::Abort;
  if ((bits & 1) == 0) {
    if (ascii) return TStep::BadData; // the ASCII literal code table is not available
    if (Checked && count < 9) return TStep::Abort;
    *out++ = static_cast<unsigned char>(bits >> 1);
    bits >>= 9;
    count -= 9;
    return TStep::Next;
  }
  return DecodeRepeat<Checked>(bits, count, out, historyStart, dictBits);
}

// The decoder with all its state, living in the caller's work area so that it can
// stop after every block of output and go on when asked.
class TExploder {
public:
  TExploder(TPKReadProc read, void* userData) : ReadProc(read), UserData(userData) {}

  int Begin() {
    const std::uint32_t got = ReadBlock();
    if (got <= 4) return pk_BadData;
    if (Input[1] < MinDictCode || Input[1] > MaxDictCode) return pk_InvalidDictSize;
    if (Input[0] != pk_Binary && Input[0] != pk_Ascii) return pk_InvalidMode;
    Ascii = Input[0] == pk_Ascii;
    DictBits = Input[1];
    In = Input + 2;
    InEnd = Input + got;
    Out = Output + History;
    Block = Out;
    HistoryStart = Out;
    return pk_NoError;
  }

  TExplodePiece Next() {
    if (Finished) return {nullptr, 0, true, Result};
    if (Out >= Block + BlockSize) {
      // The block handed out last is the history of the next one, which starts
      // with what was decoded past it.
      if (Block + BlockSize < Output + OutputEnd) {
        Block += BlockSize;
      } else {
        std::memmove(Output, Block, static_cast<std::size_t>(Out - Block));
        Out -= Block - Output;
        Block = Output + History;
        HistoryStart = Output;
      }
    }
    const TStep step = Ascii ? Decode<true>() : Decode<false>();
    const char* block = reinterpret_cast<const char*>(Block);
    if (step == TStep::Flush) return {block, BlockSize, false, pk_NoError};
    Finished = true;
    Result = step == TStep::End ? pk_NoError : step == TStep::BadData ? pk_BadData : pk_Abort;
    return {block, static_cast<std::uint32_t>(Out - Block), true, Result};
  }

private:
  TPKReadProc ReadProc;
  void* UserData;

  unsigned char Input[InputBlock];
  // History and two blocks, then room for a batch of literals and the longest
  // repetition after them, both starting just before the end of the last block.
  unsigned char Output[OutputEnd + BatchLiterals + EndValue + 1 + CopySlack];

  bool Ascii = false;
  unsigned DictBits = 0;
  // Decoding state between calls of Decode.
  const unsigned char* In = nullptr;
  const unsigned char* InEnd = nullptr;
  bool InputEnded = false;
  std::uint64_t Bits = 0;  // next bits of the stream from bit 0 on
  unsigned BitCount = 0;   // valid bits in Bits; bits above may hold the next byte's start
  unsigned char* Out = nullptr;                  // next output position
  unsigned char* Block = nullptr;                // start of the block being filled
  const unsigned char* HistoryStart = nullptr;  // first byte of real output
  bool Finished = false;
  int Result = pk_NoError;

  std::uint32_t ReadBlock() {
    std::uint32_t got = 0;
    while (got < InputBlock) {
      const std::uint32_t n = ReadProc(reinterpret_cast<char*>(Input) + got, InputBlock - got, UserData);
      if (n == 0) break;
      got += n < InputBlock - got ? n : InputBlock - got;
    }
    return got;
  }

  // The refill near the end of an input block: byte by byte, then the next block.
  // Brings the bit buffer to SafeTokenBits or more unless the input ends first.
  void RefillSlow() {
    for (;;) {
      while (BitCount <= 56 && In < InEnd) {
        Bits |= std::uint64_t{*In++} << BitCount;
        BitCount += 8;
      }
      if (BitCount >= SafeTokenBits || InputEnded) return;
      Bits &= BitCount == 0 ? 0 : ~std::uint64_t{0} >> (64 - BitCount);
      const std::uint32_t n = ReadProc(reinterpret_cast<char*>(Input), InputBlock, UserData);
      In = Input;
      InEnd = Input + (n < InputBlock ? n : InputBlock);
      InputEnded = n == 0;
    }
  }

  // Decodes until a block of output is complete or the stream ends. The state is
  // kept in locals while it runs, so that it stays in registers. The start is
  // aligned so that the hot loop lies on the same cache lines wherever the linker
  // places it: its speed varies by several percent with that layout.
  template <bool ascii>
  [[gnu::aligned(64)]] TStep Decode() {
    const unsigned dictBits = DictBits;
    std::uint64_t bits = Bits;
    unsigned count = BitCount;
    const unsigned char* in = In;
    const unsigned char* inEnd = InEnd;
    const unsigned char* const blockEnd = Block + BlockSize;
    unsigned char* out = Out;
    const unsigned char* historyStart = HistoryStart;
    auto refill = [&] {
      bits |= Load64(in) << count;
      in += (63 - count) >> 3;
      count |= 56;
    };
    for (;;) {
      TStep step = TStep::Next;
      if (inEnd - in < 8) {
        // The end of an input block: one token at a time, checked at the very end.
        Bits = bits, BitCount = count, In = in;
        RefillSlow();
        bits = Bits, count = BitCount, in = In, inEnd = InEnd;
        step = count < SafeTokenBits ? DecodeToken<true>(bits, count, out, historyStart, ascii, dictBits)
                                     : DecodeToken<false>(bits, count, out, historyStart, ascii, dictBits);
      } else {
        // Up to six literals, then a repetition, without branching on the kind of
        // each token: the literal bytes are stored whether or not they are used.
        refill();
        // The first set flag is where the literals end; the division by 9 for their
        // count stays off the chain of shifts from one token to the next.
        const unsigned literalBits =
            std::min(static_cast<unsigned>(std::countr_zero(bits & BatchFlags)), BatchLiterals * 9);
        if (ascii && literalBits > 0) {
          step = TStep::BadData; // the ASCII literal code table is not available
        } else {
          const std::uint64_t bytes = LiteralBytes(bits);
          std::memcpy(out, &bytes, sizeof bytes);
          out += literalBits / 9;
          bits >>= literalBits;
          count -= literalBits;
          // After up to two literals the bits for a repetition are still there.
          if (literalBits < BatchLiterals * 9 && (count >= SafeTokenBits || inEnd - in >= 8)) {
            if (count < SafeTokenBits) refill();
            step = DecodeRepeat<false>(bits, count, out, historyStart, dictBits);
          }
        }
      }
      if (step == TStep::Next && out >= blockEnd) step = TStep::Flush;
      if (step != TStep::Next) {
        Bits = bits, BitCount = count, In = in, InEnd = inEnd, Out = out;
        return step;
      }
    }
  }
};
static_assert(sizeof(TExploder) <= ExplodeWorkSize);
static_assert(alignof(TExploder) <= alignof(std::max_align_t));
static_assert(std::is_trivially_destructible_v<TExploder>); // the work area is freed without it

} // namespace

int ExplodeBegin(TPKReadProc readProc, void* workArea, void* userData) {
  return (new (workArea) TExploder(readProc, userData))->Begin();
}

TExplodePiece ExplodeNext(void* workArea) { return static_cast<TExploder*>(workArea)->Next(); }

int Explode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData) {
  if (const int result = ExplodeBegin(readProc, workArea, userData); result != pk_NoError) return result;
  for (;;) {
    const TExplodePiece piece = ExplodeNext(workArea);
    if (piece.Size > 0) writeProc(piece.Data, piece.Size, userData);
    if (piece.Last) return piece.Result;
  }
}

} // namespace run
